#pragma once

// A range of a file served as a resource: a picture or audio file opened
// as a document hands itself out this way.

#include <cstdint>
#include <memory>

#include "book/document/BookResource.h"
#include "core/containers/RefCounted.h"
#include "core/files/DiskFile.h"

namespace nubrio {

class BookFileResource final : public BookResource {
 public:
  static constexpr int64_t kToEnd = -1;
  // GetData keeps a range in memory only up to this size; larger ranges are
  // read piece by piece.
  static constexpr uint64_t kMaxLoadedSize = 64u << 20;

  // Bytes [start, end) of the file (end kToEnd: its size). Null when the
  // file does not open or the range is reversed or outside it.
  [[nodiscard]] static RefPtr<BookResource> Create(const char16_t* path, uint64_t start, int64_t end);

  // A file is resource number 0.
  [[nodiscard]] int CompareNumber(uint32_t n) const override { return n == 0 ? 0 : -1; }
  // Reads the whole range into memory on first use.
  [[nodiscard]] bool GetData(const uint8_t*& data, uint64_t& size) override;
  [[nodiscard]] uint64_t Size() const override { return m_length; }
  [[nodiscard]] bool ReadAt(uint64_t position, void* destination, uint32_t count) override;

 private:
  BookFileResource() = default;
  ~BookFileResource() override = default;

  std::unique_ptr<uint8_t[]> m_loaded;
  uint64_t m_length = 0;
  uint64_t m_start = 0;
  DiskFile m_file;
};

}  // namespace nubrio
