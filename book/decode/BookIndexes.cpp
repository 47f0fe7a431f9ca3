#include <algorithm>
#include <array>
#include <vector>

#include "book/decode/BookReader.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexReader.h"

namespace nubrio {

namespace {

constexpr uint32_t kNamingIndex = 6;
constexpr uint32_t kRecordTag = 1;
constexpr uint32_t kKeyRecordTag = 2;
constexpr uint32_t kSubIndexTag = 6;
// Sub-index tables hold at most this many pairs.
constexpr uint32_t kMaxSubIndexes = 4096;

// The first value of a tag of the entry the reader stands on.
bool FirstValueOf(IndexEntryReader& entry, uint32_t tag, uint32_t& value) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  return entry.FindTag(tag, length, perEntry) && entry.ReadValue(value);
}

// Tag 6 of a naming entry: a count, then pairs of a record number
// (counted from the index base) and a second number. A count beyond the
// values present reads only those.
std::vector<std::array<uint32_t, 2>> ReadSubIndexes(IndexEntryReader& entry, uint32_t base) {
  std::vector<std::array<uint32_t, 2>> pairs;
  uint32_t count = 0;
  if (!FirstValueOf(entry, kSubIndexTag, count)) return pairs;
  std::array<uint32_t, 2> pair{};
  const uint32_t wanted = std::min(count, kMaxSubIndexes);
  while (pairs.size() < wanted && entry.ReadValue(pair[0]) && entry.ReadValue(pair[1])) {
    pairs.push_back({pair[0] + base, pair[1]});
  }
  return pairs;
}

}  // namespace

bool BookReader::OpenIndex(uint32_t kind, IndexReader& reader) {
  const uint16_t record = GetIndexRecord(kind);
  if (m_database == nullptr || record == kNoRecord || !reader.Open(*m_database, record)) return false;
  reader.SetLinkBase(m_header.GetIndexBase());
  return true;
}

bool BookReader::OpenNamedIndex(std::u16string_view name, IndexReader& reader, uint32_t mode) {
  IndexReader naming;
  IndexPosition position;
  if (!OpenIndex(kNamingIndex, naming) || !naming.FindKey(name, position, true)) return false;
  IndexEntryReader entry(naming);
  uint32_t record = 0;
  bool byKeyRecord = mode == kNamedIndexByKeyName;
  if (!entry.Seek(position)) return false;
  if (!byKeyRecord && !FirstValueOf(entry, kRecordTag, record)) byKeyRecord = true;
  if (byKeyRecord && !FirstValueOf(entry, kKeyRecordTag, record)) return false;
  // The sub-indexes are the key index's, however the entry names it: a
  // table that a page opens by its id (tag 1) and a query by its name is
  // one index.
  uint32_t keyRecord = 0;
  const bool keyIndex = byKeyRecord || (FirstValueOf(entry, kKeyRecordTag, keyRecord) && keyRecord == record);
  const uint32_t base = m_header.GetIndexBase();
  const uint64_t target = uint64_t{record} + base;
  if (target >= m_database->GetRecordCount() || !reader.Open(*m_database, static_cast<uint32_t>(target))) {
    return false;
  }
  reader.SetLinkBase(base);
  if (keyIndex) reader.SetValueMap(ReadSubIndexes(entry, base));
  return true;
}

}  // namespace nubrio
