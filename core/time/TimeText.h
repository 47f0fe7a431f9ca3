#pragma once

// Numbers in the text forms of dates and times.

#include <cstdint>
#include <string>

namespace nubrio {

// Decimal, with '-' for a negative value; no padding.
inline void AppendDecimal(std::u16string& out, std::int64_t value) {
  if (value < 0) {
    out.push_back(u'-');
  }
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char16_t digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) {
    out.push_back(digits[--count]);
  }
}

// The last two digits, with a leading zero.
inline void AppendTwoDigits(std::u16string& out, int value) {
  out.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
  out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

}  // namespace nubrio
