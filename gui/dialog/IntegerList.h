#pragma once

// A growable list of 32-bit values: reaching past the end grows the
// storage to one and a half times the index plus two; running out of
// memory records error 14 and leaves the list as it was.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nubrio {

class IntegerList {
 public:
  static constexpr std::uint32_t kNoMemory = 14;

  // The element, the list grown to hold it; null when memory runs out.
  [[nodiscard]] std::int32_t* At(size_t index);
  bool Append(std::int32_t value);
  [[nodiscard]] size_t Count() const { return m_count; }
  [[nodiscard]] std::uint32_t Error() const { return m_error; }
  void Clear() { m_count = 0; }

 private:
  std::vector<std::int32_t> m_values;
  size_t m_count = 0;
  std::uint32_t m_error = 0;
};

}  // namespace nubrio
