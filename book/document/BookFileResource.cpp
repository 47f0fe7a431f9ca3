/*
 * Serves a byte range of a file as a resource. Create opens the file and fixes the range; ReadAt
 * reads from the file until GetData has loaded the range, and from memory after that.
 */
#include "book/document/BookFileResource.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/files/OpenFlags.h"

namespace nubrio {

namespace {

constexpr uint32_t kReadFlags = OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead;
// DiskFile seeks with a signed 32-bit offset.
constexpr uint64_t kMaxSeek = 0x7FFFFFFF;

}  // namespace

RefPtr<BookResource> BookFileResource::Create(const char16_t* path, uint64_t start, int64_t end) {
  RefPtr<BookResource> result;
  auto* resource = new (std::nothrow) BookFileResource;
  if (resource == nullptr) {
    return {};
  }
  // Adopted before the file is opened, so that the failure returns below release the object.
  result.Adopt(resource);
  if (!resource->m_file.Open(path, kReadFlags, OpenFlag::kAttributeDefault)) {
    return {};
  }
  const uint64_t fileSize = resource->m_file.GetSize();
  const uint64_t stop = end == kToEnd ? fileSize : static_cast<uint64_t>(end);
  // An end below -1 is refused by its sign, as the cast has already turned it into a huge number.
  // Start 10 and end 30 give a length of 20.
  if (end < kToEnd || stop < start || stop > fileSize) {
    return {};
  }
  resource->m_start = start;
  resource->m_length = stop - start;
  return result;
}

bool BookFileResource::GetData(const uint8_t*& data, uint64_t& size) {
  if (!m_loaded) {
    if (m_length > kMaxLoadedSize) {
      return false;
    }
    // At least one byte is allocated, so an empty range also gets a buffer to point to.
    std::unique_ptr<uint8_t[]> loaded(new (std::nothrow) uint8_t[std::max<uint64_t>(m_length, 1)]);
    // m_loaded is still null here, so ReadAt goes to the file. It is set after a full read, and a
    // failed load can be tried again.
    if (!loaded || !ReadAt(0, loaded.get(), static_cast<uint32_t>(m_length))) {
      return false;
    }
    m_loaded = std::move(loaded);
  }
  data = m_loaded.get();
  size = m_length;
  return true;
}

bool BookFileResource::ReadAt(uint64_t position, void* destination, uint32_t count) {
  // Subtracting instead of adding keeps a large position and count from overflowing.
  if (position > m_length || count > m_length - position) {
    return false;
  }
  if (m_loaded) {
    std::memcpy(destination, m_loaded.get() + position, count);
    return true;
  }
  const uint64_t offset = m_start + position;
  return offset <= kMaxSeek && m_file.Seek(static_cast<int32_t>(offset), 0) == offset &&
         m_file.Read(destination, count) == count;
}

}  // namespace nubrio
