/*
 * Computes a grid cell's colour from its column and row by integer steps, with no stored table.
 */
#include "library/options/ColorGridPalette.h"

namespace nubrio::ColorGridPalette {

namespace {

std::uint8_t Channel(int value) { return static_cast<std::uint8_t>(value % 256); }

// 255 times quarters, where a full 510 reads as white.
std::uint8_t Quarters(int value) { return static_cast<std::uint8_t>(value >= 510 ? 255 : value % 256); }

}  // namespace

GridColor CellColor(int palette, int x, int y) {
  if (palette == kFirst) {
    return {Channel(85 * x), Channel(85 * y), Channel(85 * (x / 4 + y / 2))};
  }
  if (x == 0 && y == 0) {
    // The formula below would give 0, 0, 128 here, the same as the cell to the right; this makes
    // it black.
    return {0, 0, 0};
  }
  // Column 7, row 4: red 255 * 2 = 510 reads as 255, green is 255 * 1, blue is 128 + 127 * (4 / 4)
  // = 255, so white.
  return {Quarters(255 * ((x + 1) / 4)), Quarters(255 * ((y + 1) / 4)),
          Channel(128 + 127 * (((x + 1) / 4 + y / 2) / 4))};
}

}  // namespace nubrio::ColorGridPalette
