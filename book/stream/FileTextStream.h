#pragma once

#include <memory>
#include <vector>

#include "book/decode/ChunkIdCounter.h"
#include "book/stream/TextHeadMetadata.h"
#include "core/containers/WorkBuffer.h"
#include "core/encoding/MultiByteIndex.h"
#include "core/files/DiskFile.h"
#include "core/text/TextStream.h"

namespace nubrio {

// The text of a disk file (plain text or HTML) through the TextStream
// interface. The file is read in windows of 4096 units; a window is decoded
// from the file's code page (found from its byte-order mark, else UTF-8
// when its bytes are, else the default) when it is first asked for, and
// freed when its last holder releases it. Offsets count units of the file's code page: bytes, or
// 16-bit units for UTF-16 files. A character that a window boundary cuts
// belongs wholly to the window where it starts.
class FileTextStream : public TextStream {
 public:
  static constexpr uint32_t kRestOfFile = 0xFFFFFFFF;
  static constexpr uint32_t kWindowUnits = 4096;

  FileTextStream() = default;
  ~FileTextStream() override;

  // The text is the file's bytes from startOffset on, length bytes of them
  // (kRestOfFile: to the end; never past it). The title is the file-name
  // part of titlePath. False when the file is not open or startOffset lies
  // past its end.
  [[nodiscard]] bool Open(std::unique_ptr<DiskFile> file, const char16_t* titlePath, int32_t defaultCodePage,
                          int32_t requestedCodePage, uint32_t startOffset = 0, uint32_t length = kRestOfFile);
  [[nodiscard]] bool Open(DiskFile& file, const char16_t* titlePath, int32_t defaultCodePage,
                          int32_t requestedCodePage, uint32_t startOffset = 0, uint32_t length = kRestOfFile);
  // kMarkupDocument or kPlainTextDocument; what GetDocumentKind answers.
  void SetDocumentKind(uint32_t kind) { m_documentKind = kind; }

  void Close() override;
  [[nodiscard]] bool GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) override;
  void ReleaseChunk(uint16_t chunkId) override;
  [[nodiscard]] uint32_t ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex,
                                              uint32_t section) override;
  [[nodiscard]] uint32_t SectionOffsetToChunk(uint32_t recordStart, uint32_t offset,
                                              uint32_t section) override;
  [[nodiscard]] bool MapsChunkOneToOne(uint32_t recordStart, uint32_t section) override;
  [[nodiscard]] uint32_t GetTextLength() override { return m_textBytes / UnitBytes(); }
  [[nodiscard]] int32_t GetCodePage() override { return m_decodeCodePage; }
  // The head of a mark-up text is read at the first of these queries: its
  // title replaces the file's name, its reference list gives the items.
  [[nodiscard]] bool HasMetadataKind(uint32_t kind) override;
  [[nodiscard]] uint32_t GetMetadataCount(uint32_t kind) override;
  [[nodiscard]] bool GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) override;
  [[nodiscard]] uint32_t GetDocumentKind() override { return m_documentKind; }
  [[nodiscard]] uint16_t GetLanguage() override;

  // The code page of the file's bytes, and whether they are UTF-16 in
  // big-endian order.
  [[nodiscard]] int32_t GetFileCodePage() const { return m_fileCodePage; }
  [[nodiscard]] bool IsByteSwapped() const { return m_byteSwap; }
  // Windows held now (for the memory checks of tests).
  [[nodiscard]] size_t GetHeldChunkCount() const;

 private:
  struct Entry {
    ChunkDescriptor chunk;
    uint16_t lockCount = 0;
    std::unique_ptr<uint8_t[]> buffer;
    std::unique_ptr<MultiByteIndex> index;
    uint32_t leadSkip = 0;  // bytes of a character from the window before, left out
  };
  // A window's bytes, cut to whole characters.
  struct WindowBytes {
    std::span<const uint8_t> text;
    uint32_t leadSkip = 0;
    uint32_t units = 0;  // units of the file that the window covers
  };

  [[nodiscard]] bool OpenFile(DiskFile& file, const char16_t* titlePath, int32_t defaultCodePage,
                              int32_t requestedCodePage, uint32_t startOffset, uint32_t length);
  void DetectByteOrderMark(int32_t defaultCodePage);
  // What the text's first bytes are: ASCII alone (or unreadable), UTF-8
  // with a character of more than a byte, or bytes UTF-8 does not allow.
  enum class TextBytes { kAscii, kUtf8, kNotUtf8 };
  [[nodiscard]] TextBytes ClassifyBytes();
  void SetTitleFromPath(const char16_t* titlePath);
  [[nodiscard]] uint32_t UnitBytes() const;
  [[nodiscard]] bool ReadAt(uint64_t textOffset, uint8_t* out, uint32_t n);
  [[nodiscard]] bool ReadWindow(uint32_t window, WindowBytes& bytes);
  [[nodiscard]] bool FindDoubleByteLead(uint32_t window, uint32_t& leadSkip);
  [[nodiscard]] bool FillEntry(Entry& entry, const WindowBytes& bytes);
  [[nodiscard]] Entry* FindHeld(uint32_t recordStart);
  [[nodiscard]] const StringSlice& LoadTitle();
  [[nodiscard]] Entry& TakeFreeEntry();
  void FreeEntry(Entry& entry);

  std::vector<Entry> m_chunks;
  uint32_t m_documentKind = 0;
  DiskFile* m_file = nullptr;
  std::unique_ptr<DiskFile> m_ownedFile;
  uint32_t m_textStart = 0;
  uint32_t m_textBytes = 0;
  int32_t m_fileCodePage = -1;
  bool m_byteSwap = false;
  int32_t m_decodeCodePage = -1;
  ChunkIdCounter m_chunkIds{1, 0xFFFF};
  StringSlice m_title;
  TextHeadMetadata m_head;
  WorkBuffer m_readBuffer;
  // Double-byte files: for each window read so far, whether its first byte
  // is the trail byte of a character that starts in the window before.
  std::vector<uint8_t> m_windowCarry;
};

}  // namespace nubrio
