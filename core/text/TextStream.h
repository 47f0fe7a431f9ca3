#pragma once

// TextStream: the one interface through which the mark-up reader and the
// layout read the text of any document (a book, a text or HTML file, text
// made in memory). A reader asks for the chunk that holds an offset, reads
// it, and gives it back by its id. Chunks are 16-bit text in the stream's
// code page, or the undecoded bytes where a stream allows raw requests.
// Besides the text a stream answers document queries; the defaults here
// are the answers of a stream that knows nothing more.

#include <array>
#include <cstdint>
#include <span>

#include "core/text/StringSlice.h"

namespace nubrio {

class IndexReader;

struct ChunkDescriptor {
  uint32_t start = 0;          // section-relative offset of the chunk's first unit
  const void* data = nullptr;  // char16_t units, or bytes when raw
  uint32_t length = 0;         // units (bytes when raw) from data on
  uint32_t recordStart = 0;    // text offset of the record's first unit
  uint32_t skipped = 0;        // units of the record before the section's start left out
  uint32_t decodedLength = 0;  // the record's decoded text in units of the source code page
  bool raw = false;
  uint16_t chunkId = 0;

  [[nodiscard]] const char16_t* Units() const { return static_cast<const char16_t*>(data); }
  [[nodiscard]] const uint8_t* Bytes() const { return static_cast<const uint8_t*>(data); }
};

// A metadata item: a kind, three texts and five numbers (-1 = none). The
// first number is a text position: -1 none, -2 a script.
struct EntryInfo {
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  static constexpr uint32_t kScriptPosition = 0xFFFFFFFE;

  uint32_t kind = 0;
  StringSlice name;
  StringSlice value;
  StringSlice third;
  std::array<uint32_t, 5> numbers = {kNone, kNone, kNone, kNone, kNone};

  // Texts empty, numbers -1.
  void Init();
  // Kind, texts and the first two numbers.
  void CopyFrom(const EntryInfo& other);
};

class TextStream {
 public:
  // Metadata kinds the document queries use.
  static constexpr uint32_t kMetadataItems = 2;
  static constexpr uint32_t kMetadataTitle = 3;
  static constexpr uint32_t kMetadataNone = 4;
  // What GetDocumentKind answers: how the text reads. A plain-text book is
  // not known until its first tag is read.
  static constexpr uint32_t kDocumentKindNotKnown = 0;
  static constexpr uint32_t kPlainTextDocument = 1;
  static constexpr uint32_t kMarkupDocument = 2;

  TextStream() = default;
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;
  virtual ~TextStream() = default;

  virtual void Close() = 0;
  // The chunk holding offset (in the section's units), locked until released.
  [[nodiscard]] virtual bool GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) = 0;
  virtual void ReleaseChunk(uint16_t chunkId) = 0;
  // Between an index into a chunk's data and a section-relative offset; the
  // chunk is named by its record start and must be held.
  [[nodiscard]] virtual uint32_t ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t section) = 0;
  [[nodiscard]] virtual uint32_t SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t section) = 0;
  // Whether a held chunk's unit index i stands at ChunkToSectionOffset of
  // index 0 plus i (up to the chunk's end), so that a reader can count its
  // positions instead of asking for each; false when the stream cannot tell.
  [[nodiscard]] virtual bool MapsChunkOneToOne(uint32_t /*recordStart*/, uint32_t /*section*/) { return false; }
  // kUnknownLength while the stream cannot tell yet.
  [[nodiscard]] virtual uint32_t GetTextLength() = 0;
  [[nodiscard]] virtual int32_t GetCodePage() = 0;

  // Index look-ups; a stream without indexes answers none.
  [[nodiscard]] virtual bool FindIndexEntryAt(uint32_t /*position*/, IndexReader* /*reader*/,
                                              std::array<uint32_t, 2>& entry) {
    entry = {kNoPosition, kNoPosition};
    return false;
  }
  [[nodiscard]] virtual bool GetIndexKeyAt(uint32_t /*position*/, StringSlice& /*key*/) { return false; }
  [[nodiscard]] virtual uint32_t FindMarkedPosition(uint32_t /*from*/, uint32_t /*to*/, bool /*backward*/) {
    return kNoPosition;
  }
  // The stored entry that covers a position: bit 0 of its flag word (an
  // entry a page must not run past) and the range it covers; false when
  // the text keeps none there.
  [[nodiscard]] virtual bool GetRangeEntryAt(uint32_t /*position*/, bool& flagged, std::array<uint32_t, 2>& range) {
    flagged = false;
    range = {kNoPosition, kNoPosition};
    return false;
  }

  [[nodiscard]] virtual bool HasMetadataKind(uint32_t /*kind*/) { return false; }
  [[nodiscard]] virtual uint32_t GetMetadataCount(uint32_t /*kind*/) { return 0; }
  // Items 0, 1, ... of the kind until one is named name.
  [[nodiscard]] virtual bool FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item,
                                          uint32_t extra);
  [[nodiscard]] virtual bool GetMetadataItem(uint32_t /*index*/, uint32_t /*kind*/, EntryInfo& /*item*/) {
    return false;
  }
  // Item 0 of the title kind, and its value.
  [[nodiscard]] virtual bool GetTitle(StringSlice& title);
  [[nodiscard]] virtual bool GetExtendedText(StringSlice& /*text*/) { return false; }
  // The extended text, else the title cut to 3 characters when it has 4 or more.
  [[nodiscard]] virtual bool GetShortName(StringSlice& name);
  [[nodiscard]] virtual std::span<const uint8_t> GetExtendedData() { return {}; }
  [[nodiscard]] virtual std::span<const uint8_t> GetDatabaseNameBytes() { return {}; }
  [[nodiscard]] virtual bool GetDatabaseName(StringSlice& /*name*/) { return false; }
  [[nodiscard]] virtual uint32_t CheckPosition(uint32_t /*position*/) { return 0; }
  [[nodiscard]] virtual bool GetExtendedValues(uint32_t& /*value201*/, uint32_t& /*value202*/, bool& /*value203*/) {
    return false;
  }
  [[nodiscard]] virtual bool GetIndexRecords(std::array<uint16_t, 5>& /*records*/) { return false; }
  [[nodiscard]] virtual uint32_t GetDocumentKind() = 0;
  [[nodiscard]] virtual uint16_t GetLanguage() = 0;
  virtual void GetLanguages(uint16_t& input, uint16_t& output) {
    input = 0;
    output = 0;
  }
  [[nodiscard]] virtual uint32_t GetBookType() { return 2; }

  // The file under the stream, opened again or reloaded when it changed;
  // false for streams without one.
  [[nodiscard]] virtual bool ReopenDatabase() { return false; }
  [[nodiscard]] virtual bool ReloadDatabaseIfChanged(bool /*closeAfter*/) { return false; }

  // The header flag queries of books.
  [[nodiscard]] virtual bool GetHeaderFlag02() { return false; }
  [[nodiscard]] virtual bool HasMarkedPositions() { return false; }
  [[nodiscard]] virtual bool IsHeaderFlag08Clear() { return true; }
  [[nodiscard]] virtual bool GetHeaderFlag80() { return false; }
  [[nodiscard]] virtual uint32_t GetFlag20Mode() { return 0; }

  static constexpr uint32_t kNoPosition = 0xFFFFFFFF;
  static constexpr uint32_t kUnknownLength = 0xFFFFFFFF;

 protected:
  // Item 0 of the title kind: named "Title", holding the title. False (the
  // item emptied) for any other item or an empty title.
  [[nodiscard]] static bool GetTitleItem(uint32_t index, uint32_t kind, const StringSlice& title, EntryInfo& item);
};

}  // namespace nubrio
