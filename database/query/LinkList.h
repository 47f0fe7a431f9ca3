#pragma once

// A list of entry ordinals as an index stores it in a tag: ascending
// forward varints (7 bits a byte, the last byte of each number with its
// high bit set, at most 8 bytes read for one). Offsets name where a
// number starts; the list's size stands for "none".

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubrio {

class LinkList {
 public:
  explicit LinkList(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  [[nodiscard]] std::size_t Size() const { return m_bytes.size(); }
  [[nodiscard]] bool IsEmpty() const { return m_bytes.empty(); }
  [[nodiscard]] std::uint32_t ValueAt(std::size_t at) const;
  // Where the number after the one at `at` starts.
  [[nodiscard]] std::size_t NextStart(std::size_t at) const;
  // Where the number before the one at `at` starts; false at the first.
  [[nodiscard]] bool PreviousStart(std::size_t at, std::size_t& previous) const;
  // The first number not below value, searched from `from` (a start):
  // halving by bytes while the range is long, then number by number.
  [[nodiscard]] std::size_t FindAtLeast(std::uint32_t value, std::size_t from = 0) const;

 private:
  std::span<const std::uint8_t> m_bytes;
};

}  // namespace nubrio
