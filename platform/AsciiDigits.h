#pragma once

// The values of ASCII digits and letters as digits of a number, for every
// reader of numbers written in another base: percent escapes, colours,
// character references, registry values, key names and script numbers.

namespace nubrio::platform {

// 0-9 for '0'-'9', 10-35 for 'a'-'z' and 'A'-'Z'; -1 for anything else.
[[nodiscard]] constexpr int AsciiDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') {
    return static_cast<int>(c - U'0');
  }
  if (c >= U'a' && c <= U'z') {
    return static_cast<int>(c - U'a') + 10;
  }
  if (c >= U'A' && c <= U'Z') {
    return static_cast<int>(c - U'A') + 10;
  }
  return -1;
}

// 0-15 for a hexadecimal digit of either case; -1 for anything else.
[[nodiscard]] constexpr int HexDigitValue(char32_t c) {
  const int value = AsciiDigitValue(c);
  return value < 16 ? value : -1;
}

}  // namespace nubrio::platform
