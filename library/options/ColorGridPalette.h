#pragma once

// The colours of the colour grid's 8 by 8 cells, in two palettes: the
// first for text and marks, the second (bright, bluish) for backgrounds.

#include <cstdint>

namespace nubrio {

struct GridColor {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

namespace ColorGridPalette {
inline constexpr int kColumns = 8;
inline constexpr int kRows = 8;
inline constexpr int kFirst = 0;
inline constexpr int kSecond = 1;

// Column x and row y from 0 to 7.
[[nodiscard]] GridColor CellColor(int palette, int x, int y);
}  // namespace ColorGridPalette

}  // namespace nubrio
