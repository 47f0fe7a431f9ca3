#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "book/decode/BookHeader.h"
#include "book/decode/ChunkCache.h"
#include "book/decode/HuffmanTables.h"
#include "book/decode/SectionTable.h"
#include "book/decode/TextRecordDecoder.h"
#include "book/decode/TextRecordMap.h"
#include "book/decode/TrailingEntryCache.h"
#include "book/stream/TextHeadMetadata.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/TextStream.h"

namespace nubrio {

class StoredTreeCursor;

// The text of a book database through the TextStream interface. A chunk is
// the decoded text of the record holding an offset: fetched, stripped of
// its trailing entries, decompressed, converted to the decode code page and
// kept in a memory-only scratch database, so that a chunk held by several
// readers is decoded once and freed when its last holder releases it.
// Offsets count units of the book's code page (bytes, or 16-bit units for
// code page 65002) and are relative to a section: section 0 is the whole
// text, sections 1 and on come from the "FDST" table.
class BookReader : public TextStream {
 public:
  // Reads the first tag code of a text (the mark-up reader installs one);
  // 0 when the text has no tag before its first text.
  using FirstTagProbe = uint32_t (*)(TextStream& stream);
  static void SetFirstTagProbe(FirstTagProbe probe);

  // Whether Open's result leaves the book open.
  [[nodiscard]] static bool IsOpenedWith(BookError error) {
    return error == BookError::kNone || error == BookError::kRecordSize;
  }

  BookReader() = default;
  ~BookReader() override;

  // kRecordSize (an odd text record size) leaves the book open; any other
  // error leaves the reader closed.
  [[nodiscard]] BookError Open(std::unique_ptr<PalmDatabase> database, int32_t defaultCodePage,
                               int32_t requestedCodePage);
  [[nodiscard]] BookError Open(PalmDatabase& database, int32_t defaultCodePage, int32_t requestedCodePage);

  void Close() override;
  [[nodiscard]] bool GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) override;
  void ReleaseChunk(uint16_t chunkId) override;
  [[nodiscard]] uint32_t ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t section) override;
  [[nodiscard]] uint32_t SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t section) override;
  [[nodiscard]] uint32_t GetTextLength() override;
  [[nodiscard]] int32_t GetCodePage() override { return m_decodeCodePage; }

  [[nodiscard]] bool HasMetadataKind(uint32_t kind) override;
  [[nodiscard]] uint32_t GetMetadataCount(uint32_t kind) override;
  [[nodiscard]] bool FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra) override;
  [[nodiscard]] bool GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) override;
  [[nodiscard]] bool GetExtendedText(StringSlice& text) override;
  [[nodiscard]] std::span<const uint8_t> GetExtendedData() override;
  [[nodiscard]] std::span<const uint8_t> GetDatabaseNameBytes() override;
  [[nodiscard]] bool GetDatabaseName(StringSlice& name) override;
  [[nodiscard]] bool GetExtendedValues(uint32_t& value201, uint32_t& value202, bool& value203) override;
  [[nodiscard]] bool GetIndexRecords(std::array<uint16_t, 5>& records) override;
  [[nodiscard]] uint32_t GetDocumentKind() override;
  // The header's language; without one (primary language 0), the language
  // the text's head names.
  [[nodiscard]] uint16_t GetLanguage() override;
  void GetLanguages(uint16_t& input, uint16_t& output) override;
  [[nodiscard]] uint32_t GetBookType() override { return m_header.bookType; }
  [[nodiscard]] bool GetHeaderFlag02() override { return (m_header.flags & 0x02) != 0; }
  [[nodiscard]] bool HasMarkedPositions() override { return (m_header.trailingFlags & 0x04) != 0; }
  [[nodiscard]] bool IsHeaderFlag08Clear() override { return (m_header.flags & 0x08) == 0; }
  [[nodiscard]] bool GetHeaderFlag80() override { return (m_header.flags & 0x80) != 0; }
  [[nodiscard]] uint32_t GetFlag20Mode() override { return (m_header.flags & 0x20) != 0 ? 0 : 2; }

  // The database's own reopen and reload, passed through; false without a
  // database.
  [[nodiscard]] bool ReopenDatabase() override;
  [[nodiscard]] bool ReloadDatabaseIfChanged(bool closeAfter) override;

  // The trailing entries of the text record holding a text offset (section
  // 0), held until released; empty when the record has none.
  [[nodiscard]] std::span<const uint8_t> AcquireTrailingEntries(uint32_t offset);
  void ReleaseTrailingEntries(std::span<const uint8_t> entries);
  [[nodiscard]] size_t GetTrailingCacheSize() const { return m_trailingCache.GetEntryCount(); }

  // The bytes, read in the book's code page, as text.
  [[nodiscard]] bool ConvertText(StringSlice& text, std::span<const uint8_t> bytes) const;

  [[nodiscard]] const BookHeader& GetHeader() const { return m_header; }
  [[nodiscard]] uint32_t GetVersion() const { return m_header.version; }
  // Reads the title, language and reference list of the text's head once:
  // the title only when the header has none, the language only when the
  // header names none.
  void LoadMetadata();
  [[nodiscard]] uint16_t GetIndexRecord(uint32_t kind) const { return m_header.GetIndexRecord(kind); }
  [[nodiscard]] bool HasIndex(uint32_t kind) const { return m_header.HasIndex(kind); }
  // The book's index of a kind, opened in the reader given with the index
  // base (the record of kind 9, 0 without one) as its link base.
  [[nodiscard]] bool OpenIndex(uint32_t kind, IndexReader& reader);
  // The index a name stands for in the naming index (kind 6): the record
  // in its entry's tag 1 (mode 0; tag 2 when it has no tag 1) or tag 2
  // (mode 2), counted from the index base. The index tag 2 names gets the
  // sub-index table of the entry's tag 6, also when tag 1 names it too.
  static constexpr uint32_t kNamedIndexByName = 0;
  static constexpr uint32_t kNamedIndexByKeyName = 2;
  [[nodiscard]] bool OpenNamedIndex(std::u16string_view name, IndexReader& reader, uint32_t mode);

  // The entry of an index that covers a text position, by the items of the
  // text record's index trailing entry (flag bit 1): {ordinal, start of the
  // range}, the narrowest covering range first; none when no item covers
  // the position or its entry lies outside the index.
  [[nodiscard]] bool FindIndexEntryAt(uint32_t position, IndexReader* reader,
                                      std::array<uint32_t, 2>& entry) override;
  // The key of the entry of the index of kind 7 that covers the position.
  [[nodiscard]] bool GetIndexKeyAt(uint32_t position, StringSlice& key) override;
  // The first (or, backward, the last) marked position in [from, to) that
  // stands inside a tag, from the records' mark trailing entries (flag
  // bit 2); kNoPosition when there is none.
  [[nodiscard]] uint32_t FindMarkedPosition(uint32_t from, uint32_t to, bool backward) override;
  // The stored-tree node that covers a position, with the range of its
  // pair; changed tells whether the node of `previous` is another.
  [[nodiscard]] bool GetTreeCursorAt(uint32_t position, StoredTreeCursor& cursor, bool& changed, uint32_t previous,
                                     std::array<uint32_t, 2>& range);
  // The stored-tree node of the position as the page breaking reads it.
  [[nodiscard]] bool GetRangeEntryAt(uint32_t position, bool& flagged, std::array<uint32_t, 2>& range) override;
  [[nodiscard]] BookError GetError() const { return m_error; }
  [[nodiscard]] int32_t GetBookCodePage() const { return m_header.codePage; }
  [[nodiscard]] PalmDatabase* GetDatabase() const { return m_database; }
  // Chunk entries held now (for the memory checks of tests and benchmarks).
  [[nodiscard]] size_t GetCachedChunkCount() const { return m_chunks.GetCount(); }

 private:
  [[nodiscard]] BookError OpenDatabase(PalmDatabase& database, int32_t defaultCodePage, int32_t requestedCodePage);
  // The index look-ups of FindMetadata (kinds 0, 4, 5, 7 and 8).
  [[nodiscard]] bool FindIndexMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra);
  [[nodiscard]] bool FindAnchorMetadata(std::u16string_view name, EntryInfo& item);
  [[nodiscard]] bool FindTableMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra);
  [[nodiscard]] bool FindRangeMetadata(std::u16string_view name, EntryInfo& item);
  [[nodiscard]] bool FindPathMetadata(std::u16string_view name, EntryInfo& item);
  // The trailing entries of the record holding a text offset, with the
  // record's place in the text (its length 0 when the offset maps to none).
  [[nodiscard]] std::span<const uint8_t> AcquireTrailingEntries(uint32_t offset, RecordSpan& span);
  [[nodiscard]] bool GetSectionLength(uint32_t section, uint32_t& length);
  [[nodiscard]] std::optional<uint32_t> FindMarkIn(uint32_t offset, uint32_t from, uint32_t to, bool backward,
                                                   RecordSpan& span);
  [[nodiscard]] bool TextHasUnit(uint64_t from, uint64_t to, char16_t unit);
  void DropRecordTables();
  [[nodiscard]] bool LoadHuffmanTables();
  [[nodiscard]] bool DecodeRecord(uint32_t textOffset, bool raw, size_t& slot);
  [[nodiscard]] bool FillEntry(ChunkEntry& entry, std::span<const uint8_t> text, bool raw, uint32_t leadSkip);
  [[nodiscard]] bool HasHeaderTitle() const { return m_header.titleKnown && !m_header.title.empty(); }
  // The title of a book whose header has none: its head's, else (before
  // version 3) the database's name.
  [[nodiscard]] bool GetLearnedTitle(StringSlice& title);

  PalmDatabase* m_database = nullptr;
  std::unique_ptr<PalmDatabase> m_ownedDatabase;
  BookHeader m_header;
  BookError m_error = BookError::kNone;
  int32_t m_decodeCodePage = -1;
  uint32_t m_documentKind = kMarkupDocument;
  bool m_documentKindKnown = false;

  HuffmanTables m_huffman;
  bool m_tablesTried = false;
  bool m_tablesReady = false;
  SectionTable m_sections;
  TextRecordMap m_recordMap;
  TextRecordDecoder m_recordDecoder;
  ChunkCache m_chunks;
  TrailingEntryCache m_trailingCache;
  TextHeadMetadata m_head;
};

}  // namespace nubrio
