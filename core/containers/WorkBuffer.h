#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace nubrio {

// A growable scratch block that a decoder keeps between calls, so that a
// record-by-record walk allocates once instead of once per record. Growing
// never throws: running out of memory is an ordinary failure.
class WorkBuffer {
 public:
  // Makes room for at least `capacity` bytes; the contents are not kept.
  [[nodiscard]] bool Reserve(size_t capacity);

  [[nodiscard]] uint8_t* Data() { return m_data.get(); }
  [[nodiscard]] const uint8_t* Data() const { return m_data.get(); }
  [[nodiscard]] size_t Capacity() const { return m_capacity; }
  [[nodiscard]] size_t Length() const { return m_length; }
  void SetLength(size_t length) { m_length = length < m_capacity ? length : m_capacity; }

 private:
  friend void ReleaseWorkBuffer(WorkBuffer& buffer);

  std::unique_ptr<uint8_t[]> m_data;
  size_t m_capacity = 0;
  size_t m_length = 0;
};

// Frees the block and zeroes both counters.
void ReleaseWorkBuffer(WorkBuffer& buffer);

}  // namespace nubrio
