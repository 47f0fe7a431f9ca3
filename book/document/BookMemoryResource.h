#pragma once

// Bytes in memory served as a resource: audio or a picture that arrived
// whole (and the inputs of tests, benchmarks and fuzzing).

#include <cstdint>
#include <memory>

#include "book/document/BookResource.h"
#include "core/containers/RefCounted.h"

namespace nubrio {

class BookMemoryResource final : public BookResource {
 public:
  // Null when there is no memory for the copy.
  [[nodiscard]] static RefPtr<BookResource> Create(const uint8_t* data, size_t size);

  [[nodiscard]] bool GetData(const uint8_t*& data, uint64_t& size) override;
  [[nodiscard]] uint64_t Size() const override { return m_size; }
  [[nodiscard]] bool ReadAt(uint64_t position, void* destination, uint32_t count) override;

 private:
  BookMemoryResource() = default;
  ~BookMemoryResource() override = default;

  std::unique_ptr<uint8_t[]> m_bytes;
  size_t m_size = 0;
};

}  // namespace nubrio
