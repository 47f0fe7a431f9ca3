#pragma once

#include <cstddef>
#include <cstring>

namespace nubrio::platform {

// Where a conversion writes: a caller's buffer of fixed capacity, or nothing
// when the caller only measures. Counting goes on past a full buffer so the
// caller learns the size it needs.
template <typename T>
class OutputSink {
 public:
  OutputSink(T* out, size_t capacity) : m_out(capacity > 0 ? out : nullptr), m_capacity(capacity) {}

  void Put(T value) {
    if (m_count < m_capacity) {
      m_out[m_count] = value;
    }
    ++m_count;
  }

  void PutAll(const T* values, size_t n) {
    if (m_count < m_capacity) {
      size_t fits = m_capacity - m_count < n ? m_capacity - m_count : n;
      std::memcpy(m_out + m_count, values, fits * sizeof(T));
    }
    m_count += n;
  }

  // Direct access for fast paths: room for n more values, or null.
  [[nodiscard]] T* Reserve(size_t n) {
    return m_out != nullptr && m_count <= m_capacity && m_capacity - m_count >= n ? m_out + m_count
                                                                                   : nullptr;
  }
  void Commit(size_t n) { m_count += n; }

  [[nodiscard]] size_t Count() const { return m_count; }
  [[nodiscard]] bool Measuring() const { return m_out == nullptr; }
  [[nodiscard]] bool Overflowed() const { return m_out != nullptr && m_count > m_capacity; }

 private:
  T* m_out;
  size_t m_capacity;
  size_t m_count = 0;
};

}  // namespace nubrio::platform
