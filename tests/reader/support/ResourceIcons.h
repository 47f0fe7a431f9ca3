#pragma once

// The program's icons as their resource sources give them, and where a
// shot of the screen shows one: drawn in its own colours, or greyed.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend/PngFile.h"

namespace nubrio::test {

// An icon source: rows of colours, nullopt where transparent.
struct Icon {
  int size = 0;
  std::vector<std::optional<std::uint32_t>> pixels;
  [[nodiscard]] const std::optional<std::uint32_t>& At(int x, int y) const {
    return pixels[static_cast<size_t>(y * size + x)];
  }
};

// The icon resources/icons/ID.xpm of the source tree.
[[nodiscard]] Icon ReadIcon(int id);
[[nodiscard]] std::uint32_t Pixel(const platform::XrgbImage& image, int x, int y);
[[nodiscard]] bool IsGrey(std::uint32_t colour);
// Where the icon's top-left corner lies: drawn in its own colours, or
// greyed (its shape in greys other than the background, on it).
[[nodiscard]] std::optional<std::pair<int, int>> FindIcon(const platform::XrgbImage& image, const Icon& icon,
                                                          bool greyed);

}  // namespace nubrio::test
