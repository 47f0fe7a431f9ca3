/*
 * Answers record requests straight from the view of a mapped file. Validate checks the layout once
 * and sets m_count; after that the accessors find a record through the big-endian entry table that
 * follows the header, mostly by way of Locate. Reopen maps the file anew and repeats the check.
 * Record pointers lead into the view, so they must not be used once it is unmapped.
 */
#include "core/palm/MappedPalmDatabase.h"

#include <new>

#include "core/files/OpenFlags.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

std::unique_ptr<PalmDatabase> MappedPalmDatabase::Open(const char16_t* path, uint32_t flags,
                                                       PalmOpenError* error) {
  PalmOpenError ignored;
  PalmOpenError& status = error != nullptr ? *error : ignored;
  status = PalmOpenError::kNone;
  if ((flags & OpenFlag::kWrite) != 0) {
    return nullptr;
  }
  std::unique_ptr<MappedPalmDatabase> database(new (std::nothrow) MappedPalmDatabase);
  if (database == nullptr) {
    status = PalmOpenError::kNoMemory;
    return nullptr;
  }
  if (!database->m_file.Open(path, flags, OpenFlag::kAttributeDefault)) {
    status = PalmOpenError::kCannotOpen;
    return nullptr;
  }
  if (!database->Validate()) {
    status = PalmOpenError::kNotDatabase;
    return nullptr;
  }
  return database;
}

bool MappedPalmDatabase::Validate() {
  // Until the file proves whole the database answers no record, so that a
  // reopened file that went bad is never read past its end.
  m_count = 0;
  const uint8_t* view = m_file.GetView();
  uint64_t size = m_file.GetSize();
  if (view == nullptr || !PalmLayoutIsSound({view, static_cast<size_t>(size)}, size)) {
    return false;
  }
  m_header = PalmHeader::Parse(view);
  m_count = ReadBigEndian16(view + 76);
  return true;
}

bool MappedPalmDatabase::Locate(uint16_t index, uint32_t* offset, uint32_t* size) const {
  const uint8_t* view = m_file.GetView();
  // The view is tested besides the count, as m_count keeps its last value when m_file.Reopen fails
  // and Validate is not run.
  if (index >= m_count || view == nullptr) {
    return false;
  }
  const uint8_t* entry = view + kPalmHeaderSize + kPalmEntrySize * index;
  uint64_t own = ReadBigEndian32(entry);
  // No length is stored: a record ends where the next one starts, the last at the end of the file.
  // Offsets 100 and 180 in a 250-byte file give sizes 80 and 70.
  uint64_t next = index + 1 < m_count ? ReadBigEndian32(entry + kPalmEntrySize) : m_file.GetSize();
  // Offsets that decrease give no record.
  if (next < own) {
    return false;
  }
  *offset = static_cast<uint32_t>(own);
  *size = static_cast<uint32_t>(next - own);
  return true;
}

RecordPtr MappedPalmDatabase::GetRecord(uint16_t index, bool /*forWrite*/) {
  uint32_t offset = 0;
  uint32_t size = 0;
  if (!Locate(index, &offset, &size)) {
    return nullptr;
  }
  // The handle never writes: the bytes stay those of the mapped view.
  auto* data = const_cast<uint8_t*>(m_file.GetView()) + offset;
  // Running out of memory gives a null handle, just as a bad index does.
  return RecordPtr(new (std::nothrow) PalmRecordHandle(index, data, size, false));
}

const uint8_t* MappedPalmDatabase::GetRecordData(uint16_t index, uint32_t* size) {
  uint32_t offset = 0;
  uint32_t length = 0;
  if (!Locate(index, &offset, &length)) {
    return nullptr;
  }
  if (size != nullptr) {
    *size = length;
  }
  return m_file.GetView() + offset;
}

// Unlike in GetRecordData, size must not be null: Locate writes through it unchecked.
bool MappedPalmDatabase::GetRecordSize(uint16_t index, uint32_t* size) {
  uint32_t offset = 0;
  return Locate(index, &offset, size);
}

// Reads the entry without Locate, so a record whose offsets decrease still reports its attributes
// and id.
bool MappedPalmDatabase::GetRecordInfo(uint16_t index, uint8_t* attributes, uint32_t* uniqueId) {
  if (index >= m_count || m_file.GetView() == nullptr) {
    return false;
  }
  const uint8_t* entry = m_file.GetView() + kPalmHeaderSize + kPalmEntrySize * index;
  if (attributes != nullptr) {
    *attributes = entry[4];
  }
  if (uniqueId != nullptr) {
    *uniqueId = ReadUniqueId(entry + 5);
  }
  return true;
}

bool MappedPalmDatabase::GetRecordOffset(uint16_t index, uint32_t* offset) const {
  uint32_t size = 0;
  return Locate(index, offset, &size);
}

bool MappedPalmDatabase::Reopen() { return m_file.Reopen() && Validate(); }

}  // namespace nubrio
