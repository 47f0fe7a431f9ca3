#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"

namespace nubrio {

// Packs many short strings into shared blocks, so that thousands of names
// cost few allocations; long strings get a private, exactly sized buffer.
class StringSlicePool {
 public:
  static constexpr std::uint32_t kDefaultBlockSize = 1024;

  // Releases the current block and sets the size of the next ones.
  void Reset(std::uint32_t blockSize);
  // Moves a short slice into the current block, or gives a long one a buffer
  // of its own. Unless force is set, a slice longer than 3 units that alone
  // holds its buffer stays as it is. False when memory ran out (with force,
  // the slice is then released).
  [[nodiscard]] bool Intern(StringSlice& slice, bool force);
  // Makes out a slice of a copy of the units: short ones in the current
  // block, long ones in a buffer of their own. No units give an empty slice.
  // False when memory ran out (out is then empty).
  [[nodiscard]] bool Pack(std::u16string_view units, StringSlice& out);

 private:
  // Room for length units in the current block, or null.
  [[nodiscard]] char16_t* TakeBlockRoom(std::uint32_t length);

  StringSlice m_block;
  std::uint32_t m_used = 0;
  char16_t* m_data = nullptr;
  std::uint32_t m_blockSize = kDefaultBlockSize;
};

}  // namespace nubrio
