#pragma once

// The cells of script values. Each begins with its reference count, which
// doubles as the link to the next free cell while the cell is on its pool's
// free list.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/objects/MemberRef.h"

namespace nubrio {

struct BooleanCell {
  std::uint32_t count = 0;
  std::uint8_t value = 0;
};

struct NumberCell {
  std::uint32_t count = 0;
  double value = 0;
};

struct ObjectCell {
  std::uint32_t count = 0;
  MemberRef ref;
};

struct IntegerCell {
  std::uint32_t count = 0;
  std::int32_t value = 0;
};

struct StringCell {
  std::uint32_t count = 0;
  StringSlice text;
};

}  // namespace nubrio
