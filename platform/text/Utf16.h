#pragma once

#include <cstddef>
#include <span>

namespace nubrio::platform {

[[nodiscard]] constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
[[nodiscard]] constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Units of the character at units[i]: 2 for a surrogate pair, else 1.
[[nodiscard]] constexpr size_t UnitsOfCharAt(std::span<const char16_t> units, size_t i) {
  return IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]) ? 2 : 1;
}

}  // namespace nubrio::platform
