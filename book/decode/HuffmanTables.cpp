/*
 * Opens a run of consecutive records, the first for the code tables and the rest as dictionaries,
 * and holds them for as long as the decoder is set up.
 */
#include "book/decode/HuffmanTables.h"

namespace nubrio {

bool HuffmanTables::Load(PalmDatabase& database, const BookHeader& header) {
  uint64_t count = header.huffCount;
  if (count < 2 || header.huffRecord == kNoRecord || header.huffRecord + count > database.GetRecordCount()) {
    return false;
  }
  std::vector<RecordPtr> records;
  std::vector<std::span<const uint8_t>> cdics;
  for (uint64_t i = 0; i < count; ++i) {
    RecordPtr record = database.GetRecord(static_cast<uint16_t>(header.huffRecord + i), false);
    if (!record) break;
    if (i > 0) cdics.push_back(record->GetBytes());
    records.push_back(std::move(record));
  }
  bool ready = records.size() == count && m_decoder.Setup(records[0]->GetBytes(), cdics);
  for (RecordPtr& record : records) {
    // The decoder's spans point into these records, so success keeps them all open; after any
    // failure, those opened so far go back.
    if (ready) {
      m_records.push_back(std::move(record));
    } else {
      database.ReleaseRecord(std::move(record), false);
    }
  }
  return ready;
}

void HuffmanTables::Drop(PalmDatabase& database) {
  for (RecordPtr& record : m_records) {
    database.ReleaseRecord(std::move(record), false);
  }
  m_records.clear();
  // Reset along with the release, since its spans would otherwise outlive the records.
  m_decoder.Reset();
}

}  // namespace nubrio
