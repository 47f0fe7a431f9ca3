#include <gtest/gtest.h>

#include <set>

#include "core/geometry/PaletteIndex.h"

namespace nubrio {
namespace {

struct PaletteCase {
  uint8_t r, g, b;
  uint8_t index;
};

TEST(PaletteIndex, KnownColours) {
  const PaletteCase cases[] = {
      {255, 255, 255, 0},    // white: lightest grey of the ramp
      {0, 0, 0, 255},        // black: darkest grey of the ramp
      {255, 0, 0, 125},      // red: R 0, G 5, B 5
      {0, 255, 0, 210},      // green: R 5, G 0, B 5
      {0, 0, 255, 95},       // blue: R 5, G 5, B 0
      {128, 128, 128, 220},  // mid grey: ramp step 8
      {140, 128, 128, 220},  // spread 24: still a grey
      {25, 0, 0, 255},       // spread 50 but cube slot 215, which black replaces
      {27, 0, 0, 197},       // spread 54, red quantises to 1
  };
  for (const PaletteCase& c : cases) {
    EXPECT_EQ(RgbToPaletteIndex(c.r, c.g, c.b), c.index) << int(c.r) << ',' << int(c.g) << ',' << int(c.b);
  }
}

TEST(PaletteIndex, GreyRampCoversSixteenDistinctSlots) {
  std::set<uint8_t> seen;
  for (int level = 0; level < 256; ++level) {
    const auto v = static_cast<uint8_t>(level);
    seen.insert(RgbToPaletteIndex(v, v, v));
  }
  EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
}  // namespace nubrio
