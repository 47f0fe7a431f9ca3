#pragma once

// A file mapped into memory, whole or as a window. A file of length 0 opens
// with no view.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace nubrio {

class MappedFile {
 public:
  static constexpr uint64_t kToEnd = ~uint64_t{0};

  enum class ResizeResult { kDone = 0, kRemapFailed = 1, kEndNotMoved = 2 };

  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { Close(); }

  // Maps the whole file; read-write with flag 2, else read-only.
  [[nodiscard]] bool Open(const char16_t* path, uint32_t flags, uint32_t attributes);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_file != platform::INVALID_HANDLE_VALUE; }
  [[nodiscard]] const uint8_t* GetView() const { return m_view; }
  [[nodiscard]] uint8_t* GetWritableView() const { return m_writable ? m_view : nullptr; }
  [[nodiscard]] uint64_t GetSize() const { return m_mappedLength; }
  [[nodiscard]] ResizeResult SetSize(uint32_t newSize, bool* moved);
  // Maps length bytes from offset (kToEnd: to the end of the file).
  [[nodiscard]] bool MapWindow(uint64_t offset, uint64_t length);
  void GetWindow(uint64_t* offset, uint64_t* length) const;
  [[nodiscard]] const std::u16string& GetPath() const { return m_path; }
  [[nodiscard]] bool Reopen();

 private:
  void Unmap();
  [[nodiscard]] bool CopyWindow(uint64_t offset, uint64_t length);

  uint32_t m_flags = 0;
  uint32_t m_attributes = 0;
  platform::HANDLE m_file = platform::INVALID_HANDLE_VALUE;
  platform::HANDLE m_mapping = nullptr;
  uint8_t* m_view = nullptr;
  // A small read-only window is read into memory: mapping and unmapping it
  // costs page faults and, in a process with other threads, a cross-CPU
  // flush of the address map at each close.
  std::unique_ptr<uint8_t[]> m_copy;
  uint64_t m_viewOffset = 0;
  uint64_t m_requestedLength = kToEnd;
  uint64_t m_mappedLength = 0;
  bool m_writable = false;
  bool m_deleteOnClose = false;
  std::u16string m_path;
};

}  // namespace nubrio
