// The book reader's look-ups through its indexes: names resolved in the
// index of a kind (FindMetadata), the index entry and the marks a text
// position carries in its record's trailing entries, and the stored tree.
#include <algorithm>
#include <limits>
#include <string>

#include "book/decode/BookReader.h"
#include "book/decode/StoredTree.h"
#include "book/decode/TrailingEntries.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"

namespace nubrio {

namespace {

// Index kinds that FindMetadata searches.
constexpr uint32_t kMainIndex = 0;
constexpr uint32_t kAnchorIndex = 3;
constexpr uint32_t kRangeIndex = 4;
constexpr uint32_t kNamingIndex = 6;
constexpr uint32_t kPathIndex = 7;

constexpr uint32_t kNone = EntryInfo::kNone;
// Path kinds from this one up name records rather than text.
constexpr uint32_t kFirstRecordKind = 32;

// Flag bits of the trailing entries of index items and of marks.
constexpr uint32_t kIndexItemsBit = 1;
constexpr uint32_t kMarksBit = 2;
// Marks are stored in units of 8 positions.
constexpr uint32_t kMarkScale = 8;
// A mark stands in a tag: a '<' this far before it and a '>' after it.
constexpr uint32_t kTagOpenBefore = 8;
constexpr uint32_t kTagCloseAfter = 7;

// Reads tags of the entry found for a key.
class FoundEntry {
 public:
  explicit FoundEntry(IndexReader& reader) : m_reader(reader), m_entry(reader) {}

  [[nodiscard]] bool Find(std::u16string_view key) {
    IndexPosition position;
    return m_reader.FindKey(key, position, true) && m_entry.Seek(position);
  }
  // The tag's first values; false when it is absent.
  [[nodiscard]] bool Read(uint32_t tag, std::span<uint32_t> values) {
    uint32_t length = 0;
    uint32_t perEntry = 0;
    return m_entry.FindTag(tag, length, perEntry) && m_entry.ReadValues(values, true);
  }
  [[nodiscard]] bool ReadNext(uint32_t& value) { return m_entry.ReadValue(value); }

 private:
  IndexReader& m_reader;
  IndexEntryReader m_entry;
};

}  // namespace

bool BookReader::FindIndexMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra) {
  item.Init();
  switch (kind) {
    case 0: return FindAnchorMetadata(name, item);
    case 4:
    case 5: return FindTableMetadata(name, kind, item, extra);
    case 7: return FindRangeMetadata(name, item);
    case 8: return FindPathMetadata(name, item);
    default: return false;
  }
}

// An anchor name (one leading '#' dropped): tag 1 is its text position.
bool BookReader::FindAnchorMetadata(std::u16string_view name, EntryInfo& item) {
  if (name.starts_with(u'#')) name.remove_prefix(1);
  IndexReader index;
  if (!OpenIndex(kAnchorIndex, index)) return false;
  FoundEntry entry(index);
  item.kind = 0;
  return entry.Find(name) && entry.Read(1, std::span(item.numbers).first(1));
}

// A table name of the naming index: its index record (tag 1, or tag 2
// for kind 5) from the index base; with an extra record number, the
// number paired with it in the entry's tag 6 (a count, then pairs).
bool BookReader::FindTableMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra) {
  IndexReader index;
  if (!OpenIndex(kNamingIndex, index)) return false;
  const uint32_t base = m_header.GetIndexBase();
  item.kind = 4;
  FoundEntry entry(index);
  if (!entry.Find(name)) {
    const uint16_t main = GetIndexRecord(kMainIndex);
    item.numbers[0] = main;
    return extra == kNone && name.empty() && main != kNoRecord;
  }
  uint32_t record = 0;
  if (!entry.Read(kind == 4 ? 1 : 2, std::span(&record, 1))) return false;
  item.numbers[0] = record + base;
  if (extra == kNone) return true;
  uint32_t count = 0;
  if (!entry.Read(6, std::span(&count, 1))) return false;
  uint32_t pair[2] = {};
  for (uint32_t i = 0; i < count && entry.ReadNext(pair[0]) && entry.ReadNext(pair[1]); ++i) {
    if (pair[0] == extra - base) {
      item.numbers[1] = pair[1];
      return true;
    }
  }
  return false;
}

// "{" and a name: tag 8 gives a start and a length, tag 4 a third number.
bool BookReader::FindRangeMetadata(std::u16string_view name, EntryInfo& item) {
  IndexReader index;
  if (!OpenIndex(kRangeIndex, index)) return false;
  const std::u16string key = u"{" + std::u16string(name);
  FoundEntry entry(index);
  uint32_t range[2] = {};
  item.kind = 7;
  if (!entry.Find(key) || !entry.Read(8, range)) return false;
  item.numbers[0] = range[0];
  item.numbers[1] = range[0] + range[1];
  (void)entry.Read(4, std::span(item.numbers).subspan(2, 1));
  return true;
}

// A path inside the book: tag 69 its kind, tag 5 its section, tag 70 a
// further number, tag 101 a start and a length. A text path without a
// range covers its whole section.
bool BookReader::FindPathMetadata(std::u16string_view name, EntryInfo& item) {
  IndexReader index;
  if (!OpenIndex(kPathIndex, index)) return false;
  FoundEntry entry(index);
  item.kind = 8;
  if (!entry.Find(name)) return false;
  (void)entry.Read(69, std::span(item.numbers).subspan(3, 1));
  (void)entry.Read(5, std::span(item.numbers).subspan(2, 1));
  (void)entry.Read(70, std::span(item.numbers).subspan(4, 1));
  uint32_t range[2] = {};
  if (entry.Read(101, range)) {
    item.numbers[0] = range[0];
    item.numbers[1] = range[0] + range[1];
    return true;
  }
  uint32_t length = 0;
  if (item.numbers[3] >= kFirstRecordKind || !GetSectionLength(item.numbers[2], length)) return false;
  item.numbers[0] = 0;
  item.numbers[1] = length;
  return true;
}

// The items of a record's index entry name ranges of the record's text:
// each item either places itself (entry A at record start + B) or moves on
// from the item before by an offset; it covers its length (to the record's
// end when it has none) for its count of entries, and the next item
// starts where it ends.
bool BookReader::FindIndexEntryAt(uint32_t position, IndexReader* reader, std::array<uint32_t, 2>& entry) {
  entry = {kNoPosition, kNoPosition};
  RecordSpan span;
  std::span<const uint8_t> entries = AcquireTrailingEntries(position, span);
  if (entries.empty()) return false;
  const uint32_t recordStart = span.start;
  const std::optional<std::span<const uint8_t>> items =
      FindTrailingEntry(entries, m_header.trailingFlags, kIndexItemsBit);
  const int64_t recordEnd = int64_t{recordStart} + span.length;
  int64_t ordinal = 0;
  int64_t start = recordStart;
  int64_t bestWidth = std::numeric_limits<int64_t>::max();
  int64_t bestOrdinal = -1;
  int64_t bestStart = -1;
  for (std::span<const uint8_t> rest = items.value_or(std::span<const uint8_t>()); !rest.empty();) {
    TrailingItem item;
    const size_t used = ParseTrailingItem(rest, item);
    if (used == 0) break;
    rest = rest.subspan(used);
    if (item.placed) {
      ordinal = item.valueA;
      start = int64_t{recordStart} + item.valueB;
    } else {
      ordinal += item.offset;
    }
    const int64_t end = item.third == kNone ? recordEnd : start + item.third;
    if (start <= position && position < end && end - start < bestWidth) {
      bestWidth = end - start;
      bestOrdinal = ordinal;
      bestStart = start;
    }
    start = end;
    ordinal += item.count;
  }
  ReleaseTrailingEntries(entries);
  const int64_t entryCount = reader != nullptr ? reader->GetEntryCount() : std::numeric_limits<uint32_t>::max();
  if (bestOrdinal < 0 || bestOrdinal >= entryCount || bestStart > std::numeric_limits<uint32_t>::max()) return false;
  entry = {static_cast<uint32_t>(bestOrdinal), static_cast<uint32_t>(bestStart)};
  return true;
}

bool BookReader::GetIndexKeyAt(uint32_t position, StringSlice& key) {
  key.Release();
  IndexReader index;
  std::array<uint32_t, 2> entry{};
  return OpenIndex(kPathIndex, index) && FindIndexEntryAt(position, &index, entry) &&
         index.GetKeyText(index.PositionFromOrdinal(entry[0]), key, false) && !key.IsEmpty();
}

// Whether the unit appears in the text in [from, to), cut to the text.
bool BookReader::TextHasUnit(uint64_t from, uint64_t to, char16_t unit) {
  to = std::min<uint64_t>(to, GetTextLength());
  while (from < to) {
    ChunkDescriptor chunk;
    if (!GetChunk(static_cast<uint32_t>(from), chunk, 0, true)) return false;
    const uint32_t unitBytes = m_header.UnitBytes();
    const uint64_t chunkEnd = uint64_t{chunk.recordStart} + chunk.length / unitBytes;
    bool found = false;
    for (uint64_t at = from; at < std::min(to, chunkEnd) && !found; ++at) {
      const uint8_t* bytes = chunk.Bytes() + (at - chunk.recordStart) * unitBytes;
      const char16_t seen = unitBytes == 2 ? static_cast<char16_t>(bytes[0] | bytes[1] << 8) : bytes[0];
      found = seen == unit;
    }
    ReleaseChunk(chunk.chunkId);
    if (found) return true;
    if (chunkEnd <= from) return false;
    from = chunkEnd;
  }
  return false;
}

// The first (last, backward) mark of one record in [from, to).
std::optional<uint32_t> BookReader::FindMarkIn(uint32_t offset, uint32_t from, uint32_t to, bool backward,
                                               RecordSpan& span) {
  std::span<const uint8_t> entries = AcquireTrailingEntries(offset, span);
  if (entries.empty()) return std::nullopt;
  const uint32_t recordStart = span.start;
  std::vector<uint32_t> marks;
  const std::optional<std::span<const uint8_t>> payload = FindTrailingEntry(entries, m_header.trailingFlags, kMarksBit);
  for (std::span<const uint8_t> rest = payload.value_or(std::span<const uint8_t>()); !rest.empty();) {
    uint32_t value = 0;
    const size_t used = DecodeVarint(rest, value);
    rest = rest.subspan(used);
    const uint64_t mark = uint64_t{recordStart} + uint64_t{value} * kMarkScale;
    if (mark >= from && mark < to) marks.push_back(static_cast<uint32_t>(mark));
  }
  ReleaseTrailingEntries(entries);
  std::sort(marks.begin(), marks.end());
  if (backward) std::reverse(marks.begin(), marks.end());
  // Holding the record's text keeps it decoded while its marks are tested.
  ChunkDescriptor held;
  const bool holding = !marks.empty() && GetChunk(recordStart, held, 0, true);
  std::optional<uint32_t> found;
  for (uint32_t mark : marks) {
    const uint64_t before = mark >= kTagOpenBefore ? mark - kTagOpenBefore : 0;
    if (TextHasUnit(before, mark, u'<') && TextHasUnit(uint64_t{mark} + 1, uint64_t{mark} + 1 + kTagCloseAfter, u'>')) {
      found = mark;
      break;
    }
  }
  if (holding) ReleaseChunk(held.chunkId);
  return found;
}

// Records are visited from the one holding the range's start (backward:
// its end) while they lie in the range and in the database.
uint32_t BookReader::FindMarkedPosition(uint32_t from, uint32_t to, bool backward) {
  const uint32_t length = GetTextLength();
  if (length == kUnknownTextLength || m_database == nullptr) return kNoPosition;
  to = std::min(to, length);
  if (from >= to) return kNoPosition;
  const uint32_t lastRecord = std::min<uint32_t>(m_header.textRecordCount, m_database->GetRecordCount() - 1u);
  uint64_t offset = backward ? to - 1 : from;
  for (;;) {
    RecordSpan span;
    if (std::optional<uint32_t> mark = FindMarkIn(static_cast<uint32_t>(offset), from, to, backward, span)) {
      return *mark;
    }
    if (span.length == 0 || span.record == 0 || span.record > lastRecord) return kNoPosition;
    if (backward) {
      if (span.start <= from || span.record == 1) return kNoPosition;
      offset = span.start - 1;
    } else {
      offset = uint64_t{span.start} + span.length;
      if (offset >= to || span.record == lastRecord) return kNoPosition;
    }
  }
}

bool BookReader::GetTreeCursorAt(uint32_t position, StoredTreeCursor& cursor, bool& changed, uint32_t previous,
                                 std::array<uint32_t, 2>& range) {
  changed = true;
  range = {0, 0};
  StoredTreeLayout layout;
  StoredTreeNode node;
  if (!ReadStoredTreeLayout(*this, layout) || !FindStoredTreeNode(*this, layout, position, node) ||
      !cursor.Attach(*this, layout, node.id)) {
    cursor.Detach();
    return false;
  }
  StoredTreeNode before;
  changed = !FindStoredTreeNode(*this, layout, previous, before) || before.id != node.id;
  range = node.range;
  return true;
}

bool BookReader::GetRangeEntryAt(uint32_t position, bool& flagged, std::array<uint32_t, 2>& range) {
  StoredTreeCursor cursor;
  bool changed = false;
  flagged = false;
  if (!GetTreeCursorAt(position, cursor, changed, position, range)) {
    range = {kNoPosition, kNoPosition};
    return false;
  }
  flagged = cursor.GetFlag();
  return true;
}

}  // namespace nubrio
