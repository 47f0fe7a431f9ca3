#include "book/index/IndexReader.h"

#include <algorithm>
#include <limits>

namespace nubrio {

namespace {

constexpr uint64_t kLargestTotal = kPastEndOrdinal - 1;
// Every entry of a record takes at least its offset in the record's table.
constexpr uint32_t kOffsetBytes = 2;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min() + 1,
                                                  std::numeric_limits<int32_t>::max() - 1));
}

}  // namespace

// The header entry of each data record tells how many entries it holds.
// A record cannot hold more entries than its size has room for offsets
// of, so a header that claims more never makes a walk longer than the
// book.
bool IndexReader::BuildOrdinals() {
  if (!IsOpen()) return false;
  if (!m_ordinals.empty()) return true;
  const uint32_t records = m_header.entryCount;
  m_ordinals.resize(size_t{records} + 1);
  uint64_t total = 0;
  for (uint32_t record = 1; record <= records; ++record) {
    const uint32_t number = (m_firstRecord + record) & 0xFFFF;
    uint32_t size = 0;
    if (number >= m_database->GetRecordCount() || !m_database->GetRecordSize(static_cast<uint16_t>(number), &size)) {
      size = 0;
    }
    const uint32_t count = std::min(m_header.DataRecordEntryCount(record - 1), size / kOffsetBytes);
    total = std::min(total + count, kLargestTotal);
    m_ordinals[record] = static_cast<uint32_t>(total);
  }
  return true;
}

uint32_t IndexReader::GetEntryCount() { return BuildOrdinals() ? m_ordinals.back() : 0; }

IndexPosition IndexReader::PositionFromOrdinal(uint32_t ordinal) {
  if (ordinal == kNoOrdinal) return IndexPosition::None();
  if (!BuildOrdinals() || ordinal >= m_ordinals.back()) return IndexPosition::PastEnd();
  // The first record whose entries end beyond the ordinal.
  const auto end = std::upper_bound(m_ordinals.begin() + 1, m_ordinals.end(), ordinal);
  const auto record = static_cast<uint32_t>(end - m_ordinals.begin());
  return {record, ordinal - m_ordinals[record - 1]};
}

uint32_t IndexReader::OrdinalFromPosition(const IndexPosition& position) {
  if (position.IsNone()) return kNoOrdinal;
  if (position.IsSentinel() || !BuildOrdinals() || position.record == 0 ||
      position.record >= m_ordinals.size()) {
    return kPastEndOrdinal;
  }
  const uint64_t ordinal = uint64_t{m_ordinals[position.record - 1]} + position.entry;
  return static_cast<uint32_t>(std::min(ordinal, kLargestTotal));
}

int32_t IndexReader::MovePosition(IndexPosition& position, int32_t delta) {
  if (m_ordinals.empty() && !BuildOrdinals()) return -1;
  // A step inside one record needs no ordinal.
  if (!position.IsSentinel() && position.record != 0 && position.record < m_ordinals.size()) {
    const int64_t inRecord = m_ordinals[position.record] - m_ordinals[position.record - 1];
    const int64_t entry = int64_t{position.entry} + delta;
    if (position.entry < inRecord && entry >= 0 && entry < inRecord) {
      position.entry = static_cast<uint32_t>(entry);
      return 0;
    }
  }
  const int64_t total = m_ordinals.back();
  int64_t from = 0;
  if (position.IsSentinel()) {
    if (delta == 0) return kSentinelNotMoved;
    from = delta > 0 ? -1 : total;
  } else {
    from = OrdinalFromPosition(position);
  }
  const int64_t target = from + delta;
  if (target >= total) return ClampToInt32(target - total + 1);
  if (target < 0) return ClampToInt32(target);
  position = PositionFromOrdinal(static_cast<uint32_t>(target));
  return 0;
}

}  // namespace nubrio
