#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "core/palm/WritablePalmDatabase.h"

namespace nubrio::fuzz {

// Records framed as [big-endian u16 size][bytes]... (a size past the input
// takes what is left), in a memory-only database of the type and creator
// given; at most 64 records.
inline std::unique_ptr<PalmDatabase> DatabaseOfFramedRecords(std::span<const uint8_t> input, DatabaseType type,
                                                             DatabaseCreator creator) {
  constexpr uint32_t kMemoryOnly = 151;
  constexpr uint16_t kMaxRecords = 64;
  auto database = WritablePalmDatabase::CreateInMemory(kMemoryOnly, creator, type);
  size_t at = 0;
  for (uint16_t index = 0; database && at + 2 <= input.size() && index < kMaxRecords; ++index) {
    const size_t length = std::min<size_t>(static_cast<size_t>(input[at] << 8 | input[at + 1]), input.size() - at - 2);
    RecordPtr record = database->InsertRecord(index, static_cast<uint32_t>(length));
    if (!record) return nullptr;
    if (length > 0) std::memcpy(record->LockForWrite(), input.data() + at + 2, length);
    database->ReleaseRecord(std::move(record), true);
    at += 2 + length;
  }
  return database;
}

}  // namespace nubrio::fuzz
