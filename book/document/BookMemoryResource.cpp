/*
 * Serves a private copy of a caller's bytes as a resource, so the caller's buffer may go once
 * Create returns.
 */
#include "book/document/BookMemoryResource.h"

#include <cstring>
#include <new>

namespace nubrio {

RefPtr<BookResource> BookMemoryResource::Create(const uint8_t* data, size_t size) {
  RefPtr<BookResource> result;
  auto* resource = new (std::nothrow) BookMemoryResource;
  if (resource == nullptr) {
    return {};
  }
  result.Adopt(resource);
  // An empty resource still gets one byte, so GetData hands out a non-null pointer with size 0.
  resource->m_bytes.reset(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
  if (!resource->m_bytes) {
    return {};
  }
  if (size != 0) {
    std::memcpy(resource->m_bytes.get(), data, size);
  }
  resource->m_size = size;
  return result;
}

bool BookMemoryResource::GetData(const uint8_t*& data, uint64_t& size) {
  data = m_bytes.get();
  size = m_size;
  return true;
}

bool BookMemoryResource::ReadAt(uint64_t position, void* destination, uint32_t count) {
  // Subtracting after the first test avoids the overflow that position + count could have.
  if (position > m_size || count > m_size - position) {
    return false;
  }
  if (count != 0) {
    std::memcpy(destination, m_bytes.get() + position, count);
  }
  return true;
}

}  // namespace nubrio
