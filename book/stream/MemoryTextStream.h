#pragma once

#include <memory>
#include <vector>

#include "book/decode/ChunkIdCounter.h"
#include "book/stream/TextHeadMetadata.h"
#include "core/encoding/Encoding.h"
#include "core/text/TextStream.h"

namespace nubrio {

class MemoryTextStream;

// Makes the text of a MemoryTextStream piece by piece, when a reader asks
// for text beyond what is there (a server page's script, run a little
// further each time).
class TextProducer {
 public:
  virtual ~TextProducer() = default;
  // Appends the next pieces with MemoryTextStream::AppendPiece. False once
  // it has given all its text.
  [[nodiscard]] virtual bool ProduceMore(MemoryTextStream& stream) = 0;
};

// UTF-16 text made in memory, read through the TextStream interface: each
// piece appended is one chunk. A delegate stream (the document the text
// was made from) answers the requests for its sections and several
// document queries.
class MemoryTextStream : public TextStream {
 public:
  MemoryTextStream() = default;
  ~MemoryTextStream() override;

  void AttachProducer(std::unique_ptr<TextProducer> producer);
  void AttachProducer(TextProducer& producer);
  // The title is taken from the delegate.
  void AttachDelegate(std::unique_ptr<TextStream> delegate);
  void AttachDelegate(TextStream& delegate);
  // Shares the piece's characters; false when the text would grow past
  // what 32-bit offsets reach. Empty pieces are skipped.
  [[nodiscard]] bool AppendPiece(const StringSlice& piece);

  void Close() override;
  [[nodiscard]] bool GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) override;
  void ReleaseChunk(uint16_t chunkId) override;
  [[nodiscard]] uint32_t ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex,
                                              uint32_t section) override;
  [[nodiscard]] uint32_t SectionOffsetToChunk(uint32_t recordStart, uint32_t offset,
                                              uint32_t section) override;
  // kUnknownLength while a producer may still add text.
  [[nodiscard]] uint32_t GetTextLength() override;
  [[nodiscard]] int32_t GetCodePage() override { return kCodePageUtf16; }
  [[nodiscard]] bool FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item,
                                  uint32_t extra) override;
  // The head of the text is read at the first of these queries (running
  // the producer that far): its title replaces the delegate's, its
  // reference list gives the items, its language comes before the
  // delegate's.
  [[nodiscard]] bool HasMetadataKind(uint32_t kind) override;
  [[nodiscard]] uint32_t GetMetadataCount(uint32_t kind) override;
  [[nodiscard]] bool GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) override;
  [[nodiscard]] uint32_t GetDocumentKind() override { return kMarkupDocument; }
  [[nodiscard]] uint16_t GetLanguage() override;
  [[nodiscard]] uint32_t GetBookType() override;

  [[nodiscard]] size_t GetPieceCount() const { return m_pieces.size(); }
  // Delegate chunks passed through and not yet released.
  [[nodiscard]] size_t GetDelegateChunkCount() const { return m_delegateChunks.size(); }

 private:
  static constexpr uint32_t kMetadataIndexKind = 7;
  // Ids of this stream's own pieces and of the delegate's chunks lie in two
  // ranges, so a release always reaches the stream that gave the chunk.
  static constexpr uint16_t kLastPieceId = 0x7FFF;
  static constexpr uint16_t kFirstDelegateId = 0x8000;

  struct DelegateChunk {
    uint16_t id = 0;
    uint16_t delegateId = 0;
  };

  [[nodiscard]] bool ProduceUntil(uint32_t offset);
  [[nodiscard]] bool GetDelegateChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw);
  void DropProducer();
  void DropDelegate();
  [[nodiscard]] const StringSlice& LoadTitle();

  std::vector<StringSlice> m_pieces;
  std::vector<uint32_t> m_pieceStarts;
  uint64_t m_length = 0;
  StringSlice m_title;
  TextHeadMetadata m_head;
  TextStream* m_delegate = nullptr;
  std::unique_ptr<TextStream> m_ownedDelegate;
  TextProducer* m_producer = nullptr;
  std::unique_ptr<TextProducer> m_ownedProducer;
  std::vector<DelegateChunk> m_delegateChunks;
  ChunkIdCounter m_delegateIds{kFirstDelegateId, 0xFFFF};
};

}  // namespace nubrio
