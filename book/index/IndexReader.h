#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "book/index/IndexPosition.h"
#include "book/index/IndexRecordView.h"
#include "book/index/KeyCodes.h"
#include "book/index/KeyPattern.h"
#include "book/index/TagTable.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/StringSlice.h"

namespace nubrio {

// How Search looks a key up.
struct IndexSearchOptions {
  bool preferExact = false;  // in an equal run, the entry whose bytes equal the key
  int32_t keyCodePage = 1252;
  bool firstOfRun = true;  // else the last of an equal run
  bool raw = false;        // the key is in index form already
  bool noTieWalk = false;  // stay where the binary search landed
  uint32_t limit = 0;      // compare only this many bytes of the stored keys (0: all)
  // Keys equal by weight count as equal even where the collation orders
  // them by their bytes: a prefix range holds them all.
  bool byWeight = false;
};

// What MatchEntry says of one entry against a pattern.
enum class PatternMatch : int32_t { kMatch = 0, kNoMatch = 1, kBeforeRange = 2, kAfterRange = -1 };

// One index of a book ("INDX"): a header record, N data records of
// entries sorted by the index's collation, and S string records. A few data
// records and one string record are mapped at a time besides the header
// record, so keys and data handed out stay valid only until the next call
// that may load another record. Positions stay meaningful throughout.
class IndexReader {
 public:
  static constexpr size_t kKeyBufferSize = 256;

  IndexReader() = default;
  IndexReader(const IndexReader&) = delete;
  IndexReader& operator=(const IndexReader&) = delete;
  virtual ~IndexReader();

  // Opens the index whose header record is firstRecord. The reader must be
  // closed; false leaves it closed.
  [[nodiscard]] virtual bool Open(PalmDatabase& database, uint32_t firstRecord);
  virtual void Close();
  // The index language (low 16 bits of its field); 0 when closed.
  [[nodiscard]] virtual uint32_t GetHeaderCode();
  [[nodiscard]] virtual uint32_t GetFirstRecord() const;

  [[nodiscard]] bool IsOpen() const { return m_database != nullptr; }
  [[nodiscard]] PalmDatabase* GetDatabase() const { return m_database; }
  [[nodiscard]] const IndexRecordView& GetHeaderView() const { return m_header; }
  [[nodiscard]] const TagTable& GetTagTable() const { return m_tags; }
  // The number of data records N, of string records S.
  [[nodiscard]] uint32_t GetDataRecordCount() const { return m_header.entryCount; }
  [[nodiscard]] uint32_t GetStringRecordCount() const { return m_header.stringRecordCount; }
  // The entry total the header states, and the one its data records add up to.
  [[nodiscard]] uint32_t GetTotalEntries() const { return m_header.totalEntries; }
  [[nodiscard]] uint32_t GetEntryCount();
  [[nodiscard]] int32_t GetCodePage() const { return m_header.codePage; }
  [[nodiscard]] const IndexCollation& GetCollation() const { return m_header.collation; }
  // The query code orders keys equal by weight by their bytes when the
  // index's tie-break flag asks for it.
  void SetKeepBinaryOrder(bool keep) { m_header.collation.keepBinaryOrder = keep; }
  [[nodiscard]] bool GetTieBreakFlag() const { return m_header.tieBreak; }

  // The index name; false when it is empty or does not convert.
  [[nodiscard]] bool GetName(StringSlice& name) const;

  // Looks up UTF-16 text: converted to the index code page first (unless
  // the index is of code page 65002), then searched for the first of its
  // equal run. True when an entry matches; the position is that entry, or
  // where the key would go.
  [[nodiscard]] bool FindKey(std::u16string_view key, IndexPosition& position, bool preferExact);
  // The binary search over keys in a code page (see IndexSearchOptions).
  [[nodiscard]] bool Search(std::span<const uint8_t> key, IndexPosition& position, const IndexSearchOptions& options);
  // The key of an entry, empty when the entry does not exist.
  [[nodiscard]] KeyBytes KeyAt(uint32_t record, uint32_t entry);
  // Data record n (1 to N) loaded and parsed, for a search that reads many
  // of its entries; null when it does not load. The view is the reader's
  // own: it may show another record after the next call that may load one.
  [[nodiscard]] const IndexRecordView* DataRecordView(uint32_t record);
  // The entry's bytes from its control bytes to the end of its record;
  // false when the entry does not exist.
  [[nodiscard]] bool EntryDataAt(uint32_t record, uint32_t entry, std::span<const uint8_t>& data);
  // Moves to the neighbouring entry when its key equals this one's under
  // the collation; false (the position unchanged) otherwise.
  [[nodiscard]] bool NextMatch(IndexPosition& position, bool forward);
  // 0 and the position moved by delta entries; else how far past the last
  // entry (positive) or before the first (negative) the move would end;
  // kSentinelNotMoved for a sentinel and delta 0; -1 when closed.
  static constexpr int32_t kSentinelNotMoved = 0x7FFFFFFF;
  [[nodiscard]] int32_t MovePosition(IndexPosition& position, int32_t delta);
  [[nodiscard]] IndexPosition PositionFromOrdinal(uint32_t ordinal);
  [[nodiscard]] uint32_t OrdinalFromPosition(const IndexPosition& position);

  // The key of an entry as text; false when it is empty or does not convert.
  // With attach, the text of a code-form key may share the reader's buffer
  // (valid until the next key operation).
  [[nodiscard]] bool GetKeyText(const IndexPosition& position, StringSlice& text, bool attach);
  // String records: a reference is (string record k << 16) | offset.
  // The bytes from the referenced place to the end of its record; empty
  // when the reference is outside the string records.
  [[nodiscard]] std::span<const uint8_t> StringAddress(uint32_t reference);
  // The stored text at a reference (after its length integer); false when
  // the length takes 4 bytes or more or the text runs past the record.
  [[nodiscard]] bool ReadString(uint32_t reference, std::span<const uint8_t>& text);
  [[nodiscard]] bool GetString(uint32_t reference, StringSlice& text);
  // `length` bytes of text at a reference, without a length integer.
  [[nodiscard]] bool GetKeyTextAt(uint32_t reference, uint32_t length, StringSlice& text);

  // Keeps a data record mapped while pins on it last.
  [[nodiscard]] bool PinRecord(uint32_t record);
  void UnpinRecord(uint32_t record);
  // The bytes of a pinned record, which stay where they are until its last
  // pin goes; empty for a record that is not pinned.
  [[nodiscard]] std::span<const uint8_t> PinnedRecordBytes(uint32_t record) const;
  // The bytes of the data record loaded last (empty when none is), for
  // callers that turn pointers into it into offsets.
  [[nodiscard]] std::span<const uint8_t> LoadedRecordBytes() const {
    return m_current != nullptr ? m_current->view.bytes : std::span<const uint8_t>();
  }

  // Pairs the book reader hands an index opened through a naming entry
  // with sub-indexes.
  void SetValueMap(std::vector<std::array<uint32_t, 2>> pairs) { m_valueMap = std::move(pairs); }
  // The value of the first pair with that key, 0xFFFFFFFF when none.
  [[nodiscard]] uint32_t LookupValueMap(uint32_t key) const;
  [[nodiscard]] size_t GetValueMapSize() const { return m_valueMap.size(); }

  // Added to the record numbers of links between indexes; none until the
  // book reader sets it.
  static constexpr uint32_t kNoLinkBase = 0xFFFF;
  void SetLinkBase(uint32_t base) { m_linkBase = base; }
  [[nodiscard]] uint32_t GetLinkBase() const { return m_linkBase; }

  // The entry tested against a pattern (and its prefix range).
  [[nodiscard]] PatternMatch MatchEntry(const SearchPattern& pattern, const IndexPosition& position);
  // Entries MatchEntry has tested so far: what the scans of patterns cost,
  // for tests and benchmarks.
  [[nodiscard]] uint64_t PatternTests() const { return m_patternTests; }
  // Bytes of a key up to and including its last character that is not
  // ignorable.
  [[nodiscard]] size_t SignificantLength(std::span<const uint8_t> key, int32_t keyCodePage) const;

 private:
  struct Pin {
    uint32_t record = 0;
    RecordPtr handle;
    uint32_t count = 0;
  };
  // A data record kept loaded, with the use that touched it last.
  struct LoadedRecord {
    uint32_t record = IndexPosition::kNone;
    uint64_t lastUse = 0;
    RecordPtr handle;
    IndexRecordView view;
  };
  struct TransformedKey {
    std::span<const uint8_t> bytes;
    bool found = true;  // false: the key cannot match anything
    bool unmappable = false;
  };

  // Data record n (1 to N) made the current one: its view, null when it
  // does not load.
  [[nodiscard]] const IndexRecordView* LoadDataRecord(uint32_t record);
  [[nodiscard]] const IndexRecordView* LoadIntoSlot(uint32_t record);
  void ReleaseDataRecords();
  void ReleaseStringRecord();
  [[nodiscard]] bool LoadStringRecord(uint32_t number);
  [[nodiscard]] TransformedKey TransformKey(std::span<const uint8_t> key, const IndexSearchOptions& options);
  [[nodiscard]] bool SearchRecord(const IndexRecordView& view, KeyBytes key, uint32_t limit,
                                  const IndexCollation& collation, uint32_t& index) const;
  // The collation a search with these options compares by.
  [[nodiscard]] IndexCollation SearchCollation(const IndexSearchOptions& options) const;
  [[nodiscard]] bool StepToEqual(IndexPosition& position, bool forward, const IndexCollation& collation);
  void WalkTies(IndexPosition& position, bool firstOfRun, const IndexCollation& collation);
  void PreferExact(IndexPosition& position, KeyBytes key);
  [[nodiscard]] bool BuildOrdinals();
  [[nodiscard]] bool ConvertKeyBytes(KeyBytes bytes, StringSlice& text) const;

  PalmDatabase* m_database = nullptr;
  uint32_t m_firstRecord = IndexPosition::kNone;
  RecordPtr m_headerHandle;
  IndexRecordView m_header;
  TagTable m_tags;
  RecordPtr m_stringHandle;
  uint32_t m_stringRecord = IndexPosition::kNone;
  // Data records kept loaded, the one used longest ago given back first:
  // the forms of a word searched one after another alternate between
  // neighbouring records. A fixed few, so memory stays bounded.
  static constexpr size_t kLoadedRecords = 8;
  std::array<LoadedRecord, kLoadedRecords> m_loaded;
  LoadedRecord* m_current = nullptr;  // the record loaded or used last
  uint64_t m_uses = 0;
  // Scratch for transformed and decoded keys, written before each use.
  std::array<uint8_t, kKeyBufferSize> m_keyBuffer;
  std::array<char16_t, kKeyBufferSize / 2> m_textBuffer;
  std::vector<uint8_t> m_keyCopy;  // a key kept while another record is loaded
  AsciiCodes m_asciiCodes;         // of a code-form index
  // The ordinal of the first entry of each data record, and the total at
  // the end: made on first need from the header entries.
  std::vector<uint32_t> m_ordinals;
  std::vector<std::array<uint32_t, 2>> m_valueMap;
  uint32_t m_linkBase = kNoLinkBase;
  std::vector<Pin> m_pins;
  uint64_t m_patternTests = 0;
};

}  // namespace nubrio
