#pragma once

// Windows-1252 as this system reads it. Bytes below 0x80 and from 0xA0 are
// the Unicode characters of the same value; 0x80-0x9F follow the published
// mapping, and the five bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of their own value, so that every
// byte survives a round trip. The core's Latin mappings read the same table.

#include <array>
#include <cstddef>
#include <cstdint>

namespace nubrio::platform {

inline constexpr std::array<char16_t, 32> kCp1252UpperRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// A character of the upper range and its byte; rows sorted by character.
struct Cp1252Row {
  char16_t character;
  uint8_t byte;
};

[[nodiscard]] constexpr std::array<Cp1252Row, 32> MakeCp1252ReverseRows() {
  std::array<Cp1252Row, 32> rows{};
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i] = {kCp1252UpperRange[i], static_cast<uint8_t>(0x80 + i)};
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    for (size_t j = i; j > 0 && rows[j - 1].character > rows[j].character; --j) {
      Cp1252Row swapped = rows[j];
      rows[j] = rows[j - 1];
      rows[j - 1] = swapped;
    }
  }
  return rows;
}

inline constexpr std::array<Cp1252Row, 32> kCp1252ReverseRows = MakeCp1252ReverseRows();

[[nodiscard]] constexpr char16_t Cp1252ToUnicode(uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252UpperRange[byte - 0x80] : char16_t{byte};
}

}  // namespace nubrio::platform
