/*
 * Fills the array with one value and adds up its entries in 64 bits.
 */
#include "core/containers/IntArray.h"

namespace nubrio {

bool IntArray::Fill(std::uint32_t n, std::uint32_t value) {
  SetCount(0);
  if (n != 0 && !Reserve(n)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    At(i) = value;
  }
  return true;
}

std::int64_t IntArray::SumFirst(std::uint32_t n) const {
  std::int64_t sum = 0;
  // An n beyond the count sums just the entries present.
  for (std::uint32_t i = 0; i < n && i < Count(); ++i) {
    sum += Get(i) & kValueMask;
  }
  return sum;
}

}  // namespace nubrio
