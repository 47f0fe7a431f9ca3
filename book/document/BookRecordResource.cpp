/*
 * Serves a run of database records as one block of bytes. Create checks the range and Bind then
 * fixes the size: a single record is fetched and held until destruction, while a longer run holds
 * no record and goes back to the database for each read. GetData and ReadAt choose their path by
 * whether that record is held.
 */
#include "book/document/BookRecordResource.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace nubrio {

RefPtr<BookResource> BookRecordResource::Create(PalmDatabase& database, const StringSlice& name, uint32_t first,
                                                uint32_t count) {
  // The sum is taken in 64 bits because first 0xFFFFFFFF with count 1 would wrap to 0 and pass.
  // The narrowing to 16 bits below relies on this check.
  if (count == 0 || uint64_t{first} + count > database.GetRecordCount()) {
    return {};
  }
  RefPtr<BookResource> result;
  auto* resource = new (std::nothrow)
      BookRecordResource(database, name, static_cast<uint16_t>(first), static_cast<uint16_t>(count));
  if (resource == nullptr) {
    return {};
  }
  result.Adopt(resource);
  return resource->Bind() ? result : RefPtr<BookResource>();
}

BookRecordResource::~BookRecordResource() {
  if (m_record) {
    m_database.ReleaseRecord(std::move(m_record), false);
  }
}

bool BookRecordResource::Bind() {
  if (m_count > 1) {
    return m_database.SumRecordSizes(m_first, m_count, &m_size);
  }
  m_record = m_database.GetRecord(m_first, false);
  if (!m_record) {
    return false;
  }
  m_size = m_record->GetSize();
  return true;
}

int BookRecordResource::CompareNumber(uint32_t n) const { return m_first < n ? -1 : (m_first > n ? 1 : 0); }

int BookRecordResource::CompareName(const StringSlice& name) const {
  return m_name.IsEmpty() ? -1 : m_name.CompareTo(name, false);
}

bool BookRecordResource::GetData(const uint8_t*& data, uint64_t& size) {
  if (m_record) {
    data = m_record->Lock();
    size = m_size;
    return true;
  }
  // A run is one block only where every record starts where the one before
  // it ends.
  uint32_t firstSize = 0;
  const uint8_t* start = m_database.GetRecordData(m_first, &firstSize);
  const uint8_t* expected = start;
  for (uint32_t i = 0; start != nullptr && i < m_count; ++i) {
    uint32_t recordSize = 0;
    // Each record must begin at the running end: if the first starts at offset 1000 with 200
    // bytes, the second must start at 1200.
    if (m_database.GetRecordData(static_cast<uint16_t>(m_first + i), &recordSize) != expected) {
      return false;
    }
    expected += recordSize;
  }
  if (start == nullptr) {
    return false;
  }
  data = start;
  size = m_size;
  return true;
}

bool BookRecordResource::ReadAt(uint64_t position, void* destination, uint32_t count) {
  // The last test protects the cast to 32 bits that the read across records needs.
  if (position > m_size || count > m_size - position || position > UINT32_MAX) {
    return false;
  }
  if (m_record) {
    std::copy_n(m_record->Lock() + position, count, static_cast<uint8_t*>(destination));
    return true;
  }
  return m_database.ReadAcrossRecords(m_first, static_cast<uint32_t>(position), count,
                                      static_cast<uint8_t*>(destination));
}

}  // namespace nubrio
