/*
 * Finds the node of a stored tree that covers a text position and steps through the tree from
 * there. ReadStoredTreeLayout comes first, since the shift it yields splits node and text ids into
 * a record and an offset. FindStoredTreeNode then searches the position pairs for a node id, which
 * StoredTreeCursor::Attach turns into a place in a node record. The cursor holds that record and
 * moves inside its node area, while texts are fetched from their own records on request.
 */
#include "book/decode/StoredTree.h"

#include <algorithm>

#include "book/decode/BookReader.h"
#include "book/decode/RecordBytes.h"

namespace nubrio {

namespace {

constexpr uint32_t kHeaderLengthAt = 4;
constexpr uint32_t kShiftAt = 8;
constexpr uint32_t kPairCountAt = 12;
constexpr uint32_t kAreaEndAt = 16;
constexpr uint32_t kAreaEndFrom = 20;
constexpr uint32_t kPairSize = 8;
constexpr uint32_t kNodeSize = 12;
constexpr uint32_t kMaxShift = 31;
constexpr uint32_t kFirstTreeVersion = 4;
constexpr uint16_t kHasChildren = 0x100;
constexpr uint16_t kHasSibling = 0x200;
constexpr uint32_t kNoText = 0xFFFFFFFF;

// A record of the book held while the object lives.
class HeldRecord {
 public:
  // The number is 64 bits wide so that a base record plus a large id part cannot wrap to a low
  // record before the range check. Out of range, no record is held and Bytes() is empty.
  HeldRecord(PalmDatabase& database, uint64_t number) : m_database(database) {
    if (number < database.GetRecordCount()) m_record = database.GetRecord(static_cast<uint16_t>(number), false);
  }
  HeldRecord(const HeldRecord&) = delete;
  HeldRecord& operator=(const HeldRecord&) = delete;
  ~HeldRecord() {
    if (m_record) m_database.ReleaseRecord(std::move(m_record), false);
  }
  [[nodiscard]] RecordBytes Bytes() const { return RecordBytes(m_record ? m_record->GetBytes() : std::span<const uint8_t>()); }

 private:
  PalmDatabase& m_database;
  RecordPtr m_record;
};

}  // namespace

bool ReadStoredTreeLayout(BookReader& book, StoredTreeLayout& layout) {
  const BookHeader& header = book.GetHeader();
  PalmDatabase* database = book.GetDatabase();
  // The layout is overwritten even when the result is false, so its values count only after a true
  // result.
  layout = {header.treeValues[0], header.treeValues[1], header.treeValues[2], 0};
  if (database == nullptr || header.version < kFirstTreeVersion || layout.firstNodeRecord == kNoRecord ||
      layout.blockCount == 0 || layout.blockCount == kNoRecord) {
    return false;
  }
  HeldRecord first(*database, layout.firstNodeRecord);
  const RecordBytes bytes = first.Bytes();
  uint32_t headerLength = 0;
  uint32_t shift = 0;
  // A shift of at most 31 keeps the offset masks within 32 bits. The whole bound table must fit as
  // well: 3 blocks need 12 bytes from the header length on.
  if (!bytes.ReadBe32(kHeaderLengthAt, headerLength) || !bytes.ReadBe32(kShiftAt, shift) ||
      (shift & 0xFF) > kMaxShift || !bytes.Has(headerLength, uint64_t{layout.blockCount} * 4)) {
    return false;
  }
  layout.shift = shift & 0xFF;
  return true;
}

bool FindStoredTreeNode(BookReader& book, const StoredTreeLayout& layout, uint32_t position, StoredTreeNode& node) {
  PalmDatabase& database = *book.GetDatabase();
  HeldRecord first(database, layout.firstNodeRecord);
  const RecordBytes firstBytes = first.Bytes();
  uint32_t headerLength = 0;
  if (!firstBytes.ReadBe32(kHeaderLengthAt, headerLength)) return false;
  uint32_t block = 0;
  uint32_t bound = 0;
  // Bounds are inclusive, so a position equal to a bound stays in that block: with bounds 999 and
  // 1999, position 999 is in block 0 and 1000 in block 1.
  while (block < layout.blockCount && firstBytes.ReadBe32(headerLength + uint64_t{block} * 4, bound) && bound < position) {
    ++block;
  }
  if (block >= layout.blockCount || bound < position) return false;
  HeldRecord held(database, uint64_t{layout.firstNodeRecord} + block);
  const RecordBytes bytes = block == 0 ? firstBytes : held.Bytes();
  uint32_t pairsAt = 0;
  uint32_t count = 0;
  if (!bytes.ReadBe32(kHeaderLengthAt, pairsAt) || !bytes.ReadBe32(kPairCountAt, count)) return false;
  // In block 0 the pairs come after the bound table: header length 24 and 3 blocks put them at 24
  // + 12 = 36.
  const uint64_t start = block == 0 ? uint64_t{pairsAt} + uint64_t{layout.blockCount} * 4 : pairsAt;
  if (count == 0 || !bytes.Has(start, uint64_t{count} * kPairSize)) return false;
  const uint8_t* pairs = bytes.Data() + start;
  auto positionOf = [&](uint32_t i) { return ReadBigEndian32(pairs + size_t{i} * kPairSize); };
  // The last pair whose position is not above the one asked for.
  uint32_t lo = 0;
  uint32_t hi = count;
  // Ends with lo at the first pair above the position. For pairs at 0, 100 and 250 and position
  // 120, lo becomes 2, so pair 1 is taken and its range is 100 to 250.
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (positionOf(mid) <= position) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == 0) return false;
  const uint32_t pair = lo - 1;
  node.id = ReadBigEndian32(pairs + size_t{pair} * kPairSize + 4);
  uint64_t end = 0;
  // A range ends where the next pair starts. The block's last pair runs through the inclusive
  // bound, hence the + 1, done in 64 bits so that a bound of 0xFFFFFFFF does not wrap to 0; in the
  // last block the text length ends it.
  if (pair + 1 < count) {
    end = positionOf(pair + 1);
  } else if (block + 1 < layout.blockCount) {
    end = uint64_t{bound} + 1;
  } else {
    end = book.GetTextLength();
  }
  node.range = {positionOf(pair), static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFF))};
  return true;
}

bool StoredTreeCursor::Attach(BookReader& book, const StoredTreeLayout& layout, uint32_t nodeId) {
  Detach();
  PalmDatabase* database = book.GetDatabase();
  // With shift 16, id 0x20030 means the third node record (first + 2) and offset 0x30 in it.
  const uint64_t number = uint64_t{layout.firstNodeRecord} + (uint64_t{nodeId} >> layout.shift);
  if (database == nullptr || number >= database->GetRecordCount()) return false;
  RecordPtr record = database->GetRecord(static_cast<uint16_t>(number), false);
  if (!record) return false;
  const RecordBytes bytes(record->GetBytes());
  uint32_t headerLength = 0;
  uint32_t areaEnd = 0;
  // The area end at 16 takes 4 bytes, so it belongs to the header only when that is at least 20
  // long. Otherwise nodes may run to the end of the record.
  const bool hasEnd = bytes.ReadBe32(kHeaderLengthAt, headerLength) && headerLength >= kAreaEndFrom;
  if (!hasEnd || !bytes.ReadBe32(kAreaEndAt, areaEnd)) areaEnd = static_cast<uint32_t>(bytes.Size());
  m_book = &book;
  m_layout = layout;
  // The view must be taken before the record is moved into the member, and it is valid only while
  // the cursor holds that record.
  m_bytes = record->GetBytes();
  m_record = std::move(record);
  m_nodeId = nodeId;
  m_at = nodeId & ((uint64_t{1} << layout.shift) - 1);
  m_areaStart = std::min<uint32_t>(headerLength, static_cast<uint32_t>(m_bytes.size()));
  m_areaEnd = std::min<uint32_t>(areaEnd, static_cast<uint32_t>(m_bytes.size()));
  // FitsAt compares against the area limits, so they have to be set before this check.
  if (!FitsAt(m_at)) {
    Detach();
    return false;
  }
  return true;
}

void StoredTreeCursor::Detach() {
  // The release goes through the book, which must therefore outlive an attached cursor.
  if (m_record) m_book->GetDatabase()->ReleaseRecord(std::move(m_record), false);
  m_bytes = {};
}

bool StoredTreeCursor::FitsAt(uint32_t at) const {
  // The whole node must fit: with an area end of 48, offset 36 is accepted and 37 is not.
  return at >= m_areaStart && uint64_t{at} + kNodeSize <= m_areaEnd;
}

// Reads without a bounds check, as the getters below do: they need a valid cursor, whose offset
// has passed FitsAt in Attach or before MoveTo.
uint16_t StoredTreeCursor::FlagsAt(uint32_t at) const { return ReadBigEndian16(m_bytes.data() + at); }
uint16_t StoredTreeCursor::GetKind() const { return ReadBigEndian16(m_bytes.data() + m_at + 2); }
bool StoredTreeCursor::HasChildren() const { return (FlagsAt(m_at) & kHasChildren) != 0; }
uint32_t StoredTreeCursor::GetValue() const { return ReadBigEndian32(m_bytes.data() + m_at + 4); }
bool StoredTreeCursor::GetFlag() const { return (FlagsAt(m_at) & 1) != 0; }

bool StoredTreeCursor::GetText(StringSlice& text) const {
  text.Release();
  const uint32_t id = ReadBigEndian32(m_bytes.data() + m_at + 8);
  // Having no text is a success with an empty slice, unlike a text that cannot be read.
  if (id == kNoText) return true;
  PalmDatabase& database = *m_book->GetDatabase();
  HeldRecord record(database, uint64_t{m_layout.firstTextRecord} + (uint64_t{id} >> m_layout.shift));
  const RecordBytes bytes = record.Bytes();
  const uint64_t at = id & ((uint64_t{1} << m_layout.shift) - 1);
  uint32_t length = 0;
  return bytes.ReadBe16(at, length) && bytes.Has(at + 2, length) &&
         m_book->ConvertText(text, bytes.Sub(at + 2, length));
}

bool StoredTreeCursor::MoveToFirstChild() {
  // The first child lies directly behind its parent, 12 bytes on.
  if (!IsValid() || !HasChildren() || !FitsAt(m_at + kNodeSize)) return false;
  MoveTo(m_at + kNodeSize);
  return true;
}

void StoredTreeCursor::MoveTo(uint32_t at) {
  m_at = at;
  const uint64_t mask = (uint64_t{1} << m_layout.shift) - 1;
  // Only the offset part of the id changes, because moves stay in one record: with shift 16, id
  // 0x20030 moved to offset 0x3C becomes 0x2003C.
  m_nodeId = static_cast<uint32_t>((m_nodeId & ~mask) | at);
}

// Past the node's children and theirs: each node with children opens a
// list, each node without a sibling closes one. The walk never leaves the
// node area, so it ends.
bool StoredTreeCursor::MoveToNextSibling() {
  if (!IsValid() || (FlagsAt(m_at) & kHasSibling) == 0) return false;
  uint32_t at = m_at + kNodeSize;
  uint32_t openLists = HasChildren() ? 1 : 0;
  // Say the node at 24 has children at 36 and 48 and a sibling. The child at 36 has a sibling, so
  // the list stays open; the one at 48 has none and closes it, leaving the sibling at 60. The
  // cursor moves only after that offset fits, so a failed walk leaves it in place.
  while (openLists > 0) {
    if (!FitsAt(at)) return false;
    const uint16_t flags = FlagsAt(at);
    if ((flags & kHasChildren) != 0) ++openLists;
    if ((flags & kHasSibling) == 0) --openLists;
    at += kNodeSize;
  }
  if (!FitsAt(at)) return false;
  MoveTo(at);
  return true;
}

}  // namespace nubrio
