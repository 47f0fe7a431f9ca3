#include "core/geometry/PaletteIndex.h"

#include <array>
#include <cstdlib>

namespace nubrio {
namespace {

// Palette indexes of the grey levels, darkest first.
constexpr std::array<uint8_t, 16> kGreyRamp = {255, 215, 216, 190, 217, 218, 165, 219,
                                               220, 50,  221, 222, 25,  223, 224, 0};

// Colours whose channels differ by at most this much in total are greys.
constexpr int kGreySpread = 34;

// Quantises a channel to 0-5; 1285 / 65536 is about 1/51.
constexpr int QuantiseChannel(int value) { return ((value + 25) * 1285) >> 16; }

}  // namespace

uint8_t RgbToPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) {
  const int r = red;
  const int g = green;
  const int b = blue;
  const int spread = std::abs(r - g) + std::abs(g - b) + std::abs(b - r);
  if (spread <= kGreySpread) {
    // (r + g + b + 25) * 1285 >> 16 is at most 15 for three bytes.
    return kGreyRamp[static_cast<size_t>(((r + g + b + 25) * 1285) >> 16)];
  }
  const int cubeRed = 5 - QuantiseChannel(r);
  const int cubeGreen = 5 - QuantiseChannel(g);
  const int cubeBlue = 5 - QuantiseChannel(b);
  const int index = cubeGreen + 6 * (cubeBlue % 3) + 18 * cubeRed + 108 * (cubeBlue / 3);
  // Slot 215 of the cube is taken by a grey of the ramp; black stands in.
  return static_cast<uint8_t>(index == 215 ? 255 : index);
}

}  // namespace nubrio
