#pragma once

// Arguments the layout commands share: the font, the page size, margins.

#include <cstdint>
#include <string>

#include "layout/dump/MeasuringSurface.h"

namespace nubrio::tool {

// "test:N" or "dejavu:N", N the display size in pixels (1..127).
[[nodiscard]] bool ParseFont(const std::string& text, MeasuringSurface::Faces& faces, int& size);
// "WxH", each side 16..4096.
[[nodiscard]] bool ParsePageSize(const std::string& text, int& width, int& height);
// Numbers separated by commas, each within [low, high]; count of them.
[[nodiscard]] bool ParseNumbers(const std::string& text, int* numbers, int count, int low, int high);

}  // namespace nubrio::tool
