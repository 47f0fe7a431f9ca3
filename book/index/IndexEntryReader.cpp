/*
 * Decodes the tag values packed into one index entry: control bytes, then length integers, then
 * the values. Seek loads an entry, and StartEntry sets one offset at the lengths and another at
 * the values. NextTag moves both forward in tag table order, so a tag can be reached only by
 * walking past those before it; FindTag restarts the walk when needed. ReadValues and
 * CountTagValueGroups work on the tag the walk last stopped at, so any new search or link step
 * changes what they see.
 */
#include "book/index/IndexEntryReader.h"

#include "book/decode/TrailingEntries.h"
#include "book/index/IndexReader.h"

namespace nubrio {

namespace {

constexpr size_t kNowhere = SIZE_MAX;
constexpr size_t kLongestValue = 8;
// Below this many bytes a sorted value list is scanned instead of halved.
constexpr size_t kBisectFrom = 22;
constexpr uint32_t kRedirectTag = 25;
constexpr uint32_t kSecondRedirectTag = 22;

}  // namespace

IndexEntryReader::IndexEntryReader(IndexReader& reader) : m_reader(&reader) {}

bool IndexEntryReader::IsValid() const { return m_reader->IsOpen() && m_reader->GetTagTable().IsValid(); }

bool IndexEntryReader::Seek(const IndexPosition& position) {
  m_exhausted = true;
  m_hasTag = false;
  if (!IsValid() || !m_reader->EntryDataAt(position.record, position.entry, m_entry)) return false;
  if (m_entry.size() < m_reader->GetTagTable().ControlByteCount()) {
    // Emptied because StartEntry judges the size afresh; stale bytes here would let a later
    // FindTag walk them.
    m_entry = {};
    return false;
  }
  StartEntry();
  return true;
}

// A mask of several bits holds a count of value groups, except that all bits set means a byte
// length is stored instead. With mask 0x0C, control bits 0x04 and 0x08 count 1 and 2 groups, and
// 0x0C announces a length.
bool IndexEntryReader::HasLengthInteger(const TagEntry& entry, uint8_t control) const {
  return entry.MaskWidth() > 1 && (control & entry.mask) == entry.mask;
}

// For mask 0x0C, control 0x08 and 3 values per entry this is 2 * 3 = 6 values. A one-bit mask only
// says that a single group is present. The caller has already ruled out a control with no bit set.
uint32_t IndexEntryReader::ValueCountOf(const TagEntry& entry, uint8_t control) const {
  if (entry.MaskWidth() == 1) return entry.valuesPerEntry;
  return ((control & entry.mask) >> entry.MaskShift()) * uint32_t{entry.valuesPerEntry};
}

// Past `count` values from `at` (a value is cut after its eighth byte);
// kNowhere when the entry's record ends inside them.
size_t IndexEntryReader::SkipValues(size_t at, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    const size_t used = DecodeVarint(m_entry.subspan(at), value);
    // The last byte of a value has its high bit set. A shorter value without that bit was cut off
    // by the end of the entry.
    if (used == 0 || ((m_entry[at + used - 1] & 0x80) == 0 && used < kLongestValue)) return kNowhere;
    at += used;
  }
  return at;
}

void IndexEntryReader::StartEntry() {
  const TagTable& tags = m_reader->GetTagTable();
  const uint32_t controlBytes = tags.ControlByteCount();
  m_exhausted = m_entry.size() < controlBytes;
  m_hasTag = false;
  m_tagIndex = 0;
  m_group = 0;
  m_lengthAt = controlBytes;
  // The values begin after the last length integer, and how many of those there are shows only
  // once the control bits of the whole tag table have been checked. Two control bytes and two
  // one-byte lengths put the values at offset 4.
  size_t dataAt = controlBytes;
  uint32_t group = 0;
  for (size_t i = 0; i < tags.EntryCount() && !m_exhausted; ++i) {
    const TagEntry entry = tags.Entry(i);
    if (entry.endsGroup) {
      ++group;
    } else if (group < controlBytes && HasLengthInteger(entry, m_entry[group])) {
      uint32_t length = 0;
      const size_t used = DecodeVarint(m_entry.subspan(dataAt), length);
      if (used == 0) m_exhausted = true;
      dataAt += used;
    }
  }
  m_dataAt = dataAt;
}

// Gives the tags in table order, including those the entry lacks, which come back with a data
// length of 0. Callers must look at the length as well as the tag.
uint32_t IndexEntryReader::NextTag(uint32_t& dataLength, uint32_t& valuesPerEntry) {
  dataLength = 0;
  valuesPerEntry = 0;
  const TagTable& tags = m_reader->GetTagTable();
  while (!m_exhausted && m_tagIndex < tags.EntryCount()) {
    const TagEntry entry = tags.Entry(m_tagIndex++);
    if (entry.endsGroup) {
      ++m_group;
      continue;
    }
    const uint8_t control = m_group < tags.ControlByteCount() ? m_entry[m_group] : 0;
    valuesPerEntry = entry.valuesPerEntry;
    size_t length = 0;
    if ((control & entry.mask) == 0) {
      length = 0;
    } else if (HasLengthInteger(entry, control)) {
      uint32_t stored = 0;
      const size_t used = DecodeVarint(m_entry.subspan(m_lengthAt), stored);
      // Lengths are consumed in the same order in which StartEntry counted them; skipping one
      // would give each later tag the wrong length.
      m_lengthAt += used;
      if (used == 0 || stored == 0) break;
      length = stored;
    } else {
      const size_t end = SkipValues(m_dataAt, ValueCountOf(entry, control));
      if (end == kNowhere) break;
      length = end - m_dataAt;
    }
    if (length > m_entry.size() - m_dataAt) break;
    m_tagStart = m_dataAt;
    m_tagLength = length;
    m_readAt = m_tagStart;
    m_dataAt += length;
    m_hasTag = true;
    dataLength = static_cast<uint32_t>(length);
    return entry.tag;
  }
  // The breaks above end up here too. Once one tag's extent is unknown, the tags behind it cannot
  // be located, so the whole walk ends.
  m_exhausted = true;
  m_hasTag = false;
  return kNoTag;
}

bool IndexEntryReader::FindTag(uint32_t tag, uint32_t& dataLength, uint32_t& valuesPerEntry) {
  // A walk started and not yet stepped (as Seek leaves it) is not started
  // again: nothing but NextTag moves it on, and that counts a tag or ends it.
  if (m_tagIndex != 0 || m_hasTag || m_exhausted) StartEntry();
  for (;;) {
    const uint32_t found = NextTag(dataLength, valuesPerEntry);
    if (found == kNoTag) return false;
    // A tag that is in the table but has no data in this entry counts as not found.
    if (found == tag) return dataLength > 0;
  }
}

std::span<const uint8_t> IndexEntryReader::CurrentTagData() const {
  return m_hasTag ? m_entry.subspan(m_tagStart, m_tagLength) : std::span<const uint8_t>();
}

// Fails only when no byte of the tag is left. A group that runs out part way is filled with zeros:
// two values left for three slots give the two and a 0. Without consume the next call reads the
// same values again.
bool IndexEntryReader::ReadValues(std::span<uint32_t> values, bool consume) {
  const size_t end = m_tagStart + m_tagLength;
  if (!m_hasTag || m_readAt >= end) return false;
  size_t at = m_readAt;
  for (uint32_t& value : values) {
    value = 0;
    if (at < end) at += DecodeVarint(m_entry.subspan(at, end - at), value);
  }
  if (consume) m_readAt = at;
  return true;
}

bool IndexEntryReader::ReadValue(uint32_t& value) { return ReadValues({&value, 1}, true); }

uint32_t IndexEntryReader::CountTagValueGroups(uint32_t valuesPerEntry) const {
  if (!m_hasTag || valuesPerEntry == 0) return 0;
  uint32_t values = 0;
  for (uint8_t b : CurrentTagData()) {
    // Each value has exactly one byte with the high bit, its last, so the values are counted
    // without decoding them. An incomplete group at the end is not counted.
    if ((b & 0x80) != 0) ++values;
  }
  return values / valuesPerEntry;
}

// Finds the first value not below keyValue, moves skip values on or back from it, and reads from
// there, returning how many were read. The tag's values must ascend. For 3, 7, 12, 20 with key 8,
// skip -1 and room for two, the search stops at 12, steps back and reads 7 and 12.
uint32_t IndexEntryReader::ReadTagValues(uint32_t keyValue, uint32_t tag, std::span<uint32_t> values,
                                         int32_t skip) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  if (!FindTag(tag, length, perEntry)) return 0;
  const std::span<const uint8_t> data = CurrentTagData();
  // Moves an offset that falls inside a value on to the start of the next one, as decoding from
  // the middle would give a wrong number.
  auto startAtOrAfter = [&](size_t at) {
    while (at > 0 && at < data.size() && (data[at - 1] & 0x80) == 0) ++at;
    return at;
  };
  // Halve by bytes while the values are many, then scan.
  size_t lo = 0;
  size_t hi = data.size();
  // Values before lo are below keyValue and lo is the start of a value, so the scan can begin
  // there. The scan is not bounded by hi, and so finds a match lying at hi itself.
  while (hi - lo >= kBisectFrom) {
    const size_t mid = lo + (hi - lo) / 2;
    const size_t at = startAtOrAfter(mid);
    uint32_t value = 0;
    const size_t used = at < hi ? DecodeVarint(data.subspan(at, hi - at), value) : 0;
    if (used == 0) {
      hi = mid;
    } else if (value < keyValue) {
      lo = at + used;
    } else {
      hi = at;
    }
  }
  size_t at = lo;
  for (;;) {
    uint32_t value = 0;
    const size_t used = DecodeVarint(data.subspan(at), value);
    // All values are below keyValue, so there is no place to count skip from.
    if (used == 0) return 0;
    if (value >= keyValue) break;
    at += used;
  }
  for (; skip > 0 && at < data.size(); --skip) {
    uint32_t value = 0;
    at += DecodeVarint(data.subspan(at), value);
  }
  for (; skip < 0 && at > 0; ++skip) {
    // The first step lands on the last byte of the previous value, and the loop then backs up to
    // its first byte.
    --at;
    while (at > 0 && (data[at - 1] & 0x80) == 0) --at;
  }
  uint32_t read = 0;
  while (read < values.size() && at < data.size()) {
    at += DecodeVarint(data.subspan(at), values[read++]);
  }
  return read;
}

bool IndexEntryReader::FollowLinkTag(IndexPosition& position, uint32_t tag) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  uint32_t value = 0;
  if (!Seek(position) || !FindTag(tag, length, perEntry) || !ReadValue(value) ||
      value >= m_reader->GetEntryCount()) {
    return false;
  }
  // Only the position changes; the reader stays on the entry that held the link until the next
  // Seek.
  position = m_reader->PositionFromOrdinal(value);
  return true;
}

// The second link is looked up in the entry the first one led to: from entry 10 to 40 by tag 25,
// then from 40 to 7 by tag 22. Each tag is followed once at most, so links that form a circle
// cannot loop.
bool IndexEntryReader::ResolveLinks(IndexPosition& position) {
  const bool first = FollowLinkTag(position, kRedirectTag);
  const bool second = FollowLinkTag(position, kSecondRedirectTag);
  if (first || second) (void)Seek(position);
  return first || second;
}

}  // namespace nubrio
