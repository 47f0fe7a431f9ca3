/*
 * Holds what the mapped and the writable databases have in common. Open picks between them: it
 * waits for a pending write of the same file, tries the mapped one and falls back to the writable
 * one. Both rest on the same layout check and header conversion. The searches and multi-record
 * reads go through GetRecord, GetRecordInfo and GetRecordSize, which the implementation supplies.
 */
#include "core/palm/PalmDatabase.h"

#include <algorithm>
#include <cstring>

#include "core/files/OpenFlags.h"
#include "core/palm/MappedPalmDatabase.h"
#include "core/palm/WritablePalmDatabase.h"
#include "core/palm/WriteBackWorker.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

// start must hold the header and the whole entry table; the records may lie beyond it, as their
// offsets are checked against fileSize. The order of the offsets is not checked here.
bool PalmLayoutIsSound(std::span<const uint8_t> start, uint64_t fileSize) {
  constexpr uint64_t kPadding = 2;
  if (start.size() < kPalmHeaderSize || fileSize < kPalmHeaderSize) {
    return false;
  }
  uint16_t count = ReadBigEndian16(start.data() + 76);
  uint64_t entriesEnd = kPalmHeaderSize + uint64_t{kPalmEntrySize} * count;
  if (fileSize < entriesEnd || start.size() < entriesEnd) {
    return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint64_t offset = ReadBigEndian32(start.data() + kPalmHeaderSize + kPalmEntrySize * i);
    // An offset equal to the file size passes: it is that of an empty record at the end.
    if (offset < entriesEnd || offset > fileSize) {
      return false;
    }
  }
  // Without records there are no offsets to judge by, so the file must name an info block or end
  // within two bytes of the header. Otherwise many a foreign file with zeros at 76 and 77 would
  // pass.
  bool hasInfo = ReadBigEndian32(start.data() + 52) != 0 || ReadBigEndian32(start.data() + 56) != 0;
  return count > 0 || hasInfo || fileSize <= entriesEnd + kPadding;
}

PalmHeader PalmHeader::Parse(const uint8_t* bytes) {
  PalmHeader header;
  std::memcpy(header.name, bytes, kPalmNameSize);
  // A name that fills the whole field has no terminator of its own, so its last byte is given up.
  header.name[kPalmNameSize - 1] = '\0';
  header.attributes = ReadBigEndian16(bytes + 32);
  header.version = ReadBigEndian16(bytes + 34);
  header.creationDate = ReadBigEndian32(bytes + 36);
  header.modificationDate = ReadBigEndian32(bytes + 40);
  header.backupDate = ReadBigEndian32(bytes + 44);
  header.modificationNumber = ReadBigEndian32(bytes + 48);
  header.appInfoId = ReadBigEndian32(bytes + 52);
  header.sortInfoId = ReadBigEndian32(bytes + 56);
  header.type = ReadBigEndian32(bytes + 60);
  header.creator = ReadBigEndian32(bytes + 64);
  header.uniqueIdSeed = ReadBigEndian32(bytes + 68);
  return header;
}

// Mirrors Parse offset by offset. Nothing from byte 72 on is written, so the record count at 76 is
// left to the caller.
void PalmHeader::Serialize(uint8_t* bytes) const {
  std::memcpy(bytes, name, kPalmNameSize);
  WriteBigEndian16(bytes + 32, attributes);
  WriteBigEndian16(bytes + 34, version);
  WriteBigEndian32(bytes + 36, creationDate);
  WriteBigEndian32(bytes + 40, modificationDate);
  WriteBigEndian32(bytes + 44, backupDate);
  WriteBigEndian32(bytes + 48, modificationNumber);
  WriteBigEndian32(bytes + 52, appInfoId);
  WriteBigEndian32(bytes + 56, sortInfoId);
  WriteBigEndian32(bytes + 60, type);
  WriteBigEndian32(bytes + 64, creator);
  WriteBigEndian32(bytes + 68, uniqueIdSeed);
}

void PalmHeader::SetName(const char* text) {
  std::memset(name, 0, kPalmNameSize);
  if (text != nullptr) {
    // The last byte stays zero from the memset, so a longer text is cut but still terminated.
    std::strncpy(name, text, kPalmNameSize - 1);
  }
}

bool PalmRecordHandle::Write(uint32_t offset, const void* source, uint32_t n) {
  // Compared by subtraction because offset + n can wrap: 90 + 0xFFFFFFF0 is 74 in 32 bits and
  // would seem to fit a size of 100.
  if (!m_writable || offset > m_size || n > m_size - offset) {
    return false;
  }
  if (n > 0) {
    std::memcpy(m_data + offset, source, n);
  }
  return true;
}

std::unique_ptr<PalmDatabase> PalmDatabase::Open(const char16_t* path, uint32_t flags,
                                                 DatabaseCreator creator, DatabaseType type,
                                                 PalmOpenError* error) {
  PalmOpenError ignored;
  PalmOpenError& status = error != nullptr ? *error : ignored;
  if ((flags & OpenFlag::kMemoryOnly) != 0) {
    std::unique_ptr<PalmDatabase> database = WritablePalmDatabase::CreateInMemory(flags, creator, type);
    status = database != nullptr ? PalmOpenError::kNone : PalmOpenError::kNoMemory;
    return database;
  }
  // The file as the last write-back handed to the worker thread left it.
  if (path != nullptr) {
    WriteBackWorker::Shared().WaitFor(path);
  }
  // A null result with kNone means that write access was asked for. That case, and a file that
  // cannot be opened, go on to the writable database.
  std::unique_ptr<PalmDatabase> mapped =
      MappedPalmDatabase::Open(path, flags & ~OpenFlag::kSharedFile, &status);
  if (mapped != nullptr) {
    return mapped;
  }
  // Create new, open always and create always all have bit 4.
  if (status == PalmOpenError::kNotDatabase && (flags & OpenFlag::kCreateNew) == 0) {
    return nullptr;
  }
  return WritablePalmDatabase::OpenFile(path, flags, creator, type, &status);
}

// Treats the records from first on as one run of bytes, and offset may reach past the first. With
// records of 10 and 20 bytes, offset 15 skips the first and starts at byte 5 of the second. On
// false, part of destination may already be filled.
bool PalmDatabase::ReadAcrossRecords(uint16_t first, uint32_t offset, uint32_t n, uint8_t* destination) {
  uint32_t copied = 0;
  for (uint32_t index = first; copied < n; ++index) {
    // The index has 32 bits so that it can pass 0xFFFF and be caught here instead of wrapping to
    // record 0.
    if (index > 0xFFFF) {
      return false;
    }
    RecordPtr record = GetRecord(static_cast<uint16_t>(index), false);
    if (record == nullptr) {
      return false;
    }
    uint32_t size = record->GetSize();
    if (offset < size) {
      uint32_t take = std::min(size - offset, n - copied);
      std::memcpy(destination + copied, record->Lock() + offset, take);
      copied += take;
      offset = 0;
    } else {
      offset -= size;
    }
    ReleaseRecord(std::move(record), false);
  }
  return true;
}

// All or nothing: on a failure the records already taken are released and out is left empty.
bool PalmDatabase::GetRecords(uint16_t first, uint16_t n, bool forWrite, std::vector<RecordPtr>& out) {
  out.clear();
  for (uint32_t i = 0; i < n; ++i) {
    RecordPtr record = first + i <= 0xFFFF ? GetRecord(static_cast<uint16_t>(first + i), forWrite) : nullptr;
    if (record == nullptr) {
      for (RecordPtr& taken : out) {
        ReleaseRecord(std::move(taken), false);
      }
      out.clear();
      return false;
    }
    out.push_back(std::move(record));
  }
  return true;
}

// sizes needs room for n values. The range is checked in 32 bits beforehand, so first + i cannot
// wrap in the loop.
bool PalmDatabase::GetRecordSizes(uint16_t first, uint16_t n, uint32_t* sizes) {
  if (static_cast<uint32_t>(first) + n > GetRecordCount()) {
    return false;
  }
  for (uint16_t i = 0; i < n; ++i) {
    if (!GetRecordSize(static_cast<uint16_t>(first + i), &sizes[i])) {
      return false;
    }
  }
  return true;
}

bool PalmDatabase::SumRecordSizes(uint16_t first, uint16_t n, uint64_t* total) {
  *total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t size = 0;
    if (first + i > 0xFFFF || !GetRecordSize(static_cast<uint16_t>(first + i), &size)) {
      return false;
    }
    *total += size;
  }
  return true;
}

// Binary search; the records must already be in the order that compare defines. Among equal
// records any one may be found. On false, index is the place where the key belongs, but it is 0
// when a record could not be read.
bool PalmDatabase::FindSortPosition(RecordCompare compare, const SortItem& key, uint16_t* index,
                                    void* argument) {
  auto compareAt = [&](int32_t at, int16_t* result) {
    RecordPtr record = GetRecord(static_cast<uint16_t>(at), false);
    uint8_t info[4] = {};
    uint32_t uniqueId = 0;
    if (record == nullptr || !GetRecordInfo(static_cast<uint16_t>(at), &info[0], &uniqueId)) {
      return false;
    }
    // info has the layout of an entry's last four bytes: the attributes, then the id.
    WriteUniqueId(info + 1, uniqueId);
    *result = compare(SortItem{record->GetBytes(), info}, key, argument);
    ReleaseRecord(std::move(record), false);
    return true;
  };
  *index = 0;
  // Signed bounds: hi = mid - 1 must be able to go below 0.
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(GetRecordCount()) - 1;
  if (hi < 0) {
    return false;
  }
  int16_t result = 0;
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (!compareAt(mid, &result)) {
      return false;
    }
    if (result == 0) {
      *index = static_cast<uint16_t>(mid);
      return true;
    }
    // A positive result means that the record sorts after the key. For 25 among 10, 20, 30 the
    // middle 20 moves lo to 2; the last compare, with 30, then gives index 2.
    if (result > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  lo = std::clamp(lo, 0, static_cast<int32_t>(GetRecordCount()) - 1);
  // Everything before lo sorts before the key, so this compare settles a match or on which side of
  // lo the key goes.
  if (!compareAt(lo, &result)) {
    return false;
  }
  *index = static_cast<uint16_t>(result < 0 ? lo + 1 : lo);
  return result == 0;
}

// Ids follow no order, so this is a linear search. Only the low 24 bits count, as an entry stores
// three bytes: 0x01000005 finds id 5.
bool PalmDatabase::FindByUniqueId(uint32_t uniqueId, uint16_t* index) {
  uint16_t count = GetRecordCount();
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t found = 0;
    if (GetRecordInfo(i, nullptr, &found) && found == (uniqueId & 0xFFFFFF)) {
      *index = i;
      return true;
    }
  }
  return false;
}

// Outputs that are null are skipped, here and in GetDates; the values come from the header in
// memory, not from the file.
bool PalmDatabase::GetInfo(uint16_t* attributes, uint16_t* version, uint32_t* modificationNumber,
                           DatabaseType* type, DatabaseCreator* creator) const {
  if (attributes != nullptr) {
    *attributes = m_header.attributes;
  }
  if (version != nullptr) {
    *version = m_header.version;
  }
  if (modificationNumber != nullptr) {
    *modificationNumber = m_header.modificationNumber;
  }
  if (type != nullptr) {
    type->code = m_header.type;
  }
  if (creator != nullptr) {
    creator->code = m_header.creator;
  }
  return true;
}

bool PalmDatabase::GetDates(uint32_t* creation, uint32_t* modification, uint32_t* backup) const {
  if (creation != nullptr) {
    *creation = m_header.creationDate;
  }
  if (modification != nullptr) {
    *modification = m_header.modificationDate;
  }
  if (backup != nullptr) {
    *backup = m_header.backupDate;
  }
  return true;
}

// Three bytes, highest first: 01 02 03 gives 0x010203.
uint32_t PalmDatabase::ReadUniqueId(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0]) << 16) | (static_cast<uint32_t>(bytes[1]) << 8) | bytes[2];
}

// Bits 24 to 31 of uniqueId are dropped.
void PalmDatabase::WriteUniqueId(uint8_t* bytes, uint32_t uniqueId) {
  bytes[0] = static_cast<uint8_t>(uniqueId >> 16);
  bytes[1] = static_cast<uint8_t>(uniqueId >> 8);
  bytes[2] = static_cast<uint8_t>(uniqueId);
}

}  // namespace nubrio
