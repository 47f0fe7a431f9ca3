#pragma once

#include <cstdint>

namespace nubrio {

// The index of a colour in the system's 256-colour palette: greys go to the
// 16-step grey ramp, other colours to the 6x6x6 colour cube.
[[nodiscard]] uint8_t RgbToPaletteIndex(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace nubrio
