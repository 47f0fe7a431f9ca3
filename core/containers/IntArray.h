#pragma once

// A paged array of 32-bit sizes, one per column or row of a table. A size
// may carry a flag in bit 30 (it came from content and may still change);
// the sums read every entry without that flag.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"

namespace nubrio {

class IntArray : public TypedPagedArray<std::uint32_t> {
 public:
  static constexpr std::uint32_t kContentFlag = 0x40000000;
  static constexpr std::uint32_t kValueMask = 0xBFFFFFFF;

  IntArray() : TypedPagedArray<std::uint32_t>(kDefaultPageShift) {}

  // Entry i without its flag, 0 past the count.
  [[nodiscard]] std::int32_t Value(std::uint32_t i) const {
    return i < Count() ? static_cast<std::int32_t>(Get(i) & kValueMask) : 0;
  }
  [[nodiscard]] bool IsFlagged(std::uint32_t i) const { return i < Count() && (Get(i) & kContentFlag) != 0; }
  // Room and a count of n entries, each 0; false when out of memory.
  [[nodiscard]] bool Fill(std::uint32_t n, std::uint32_t value);
  // The sum of every entry's value, and of the first n.
  [[nodiscard]] std::int64_t Sum() const { return SumFirst(Count()); }
  [[nodiscard]] std::int64_t SumFirst(std::uint32_t n) const;
};

}  // namespace nubrio
