/*
 * Inserts each byte vector as the record at its own index, so a test can address records by their
 * place in the list. The result is null when the database or a record cannot be made.
 */
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/palm/WritablePalmDatabase.h"

namespace nubrio::test {

// A memory-only database holding the records, for index tests that need
// no file.
inline std::unique_ptr<PalmDatabase> DatabaseOfRecords(const std::vector<std::vector<uint8_t>>& records) {
  constexpr uint32_t kMemoryOnly = 151;
  auto database = WritablePalmDatabase::CreateInMemory(kMemoryOnly, DatabaseCreator{}, DatabaseType{});
  for (size_t i = 0; database && i < records.size(); ++i) {
    RecordPtr record = database->InsertRecord(static_cast<uint16_t>(i), static_cast<uint32_t>(records[i].size()));
    if (!record) return nullptr;
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!records[i].empty()) std::memcpy(record->LockForWrite(), records[i].data(), records[i].size());
    database->ReleaseRecord(std::move(record), true);
  }
  return database;
}

}  // namespace nubrio::test
