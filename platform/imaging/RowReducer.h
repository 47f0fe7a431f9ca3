#pragma once

// Shrinks a picture by a whole factor while its rows arrive, so that only
// the reduced picture is ever held: each f x f box of source pixels becomes
// one pixel, its colour averaged by alpha (transparent pixels lend it no
// colour), boxes cut by the right or bottom edge averaged over what they
// hold. Rows may come top-down or bottom-up, as long as each row comes once.

#include <cstdint>
#include <vector>

#include "platform/imaging/ImageDecoder.h"

namespace nubrio::platform {

class RowReducer {
 public:
  // The reduced picture's side for a source side.
  [[nodiscard]] static uint32_t ReducedSide(uint32_t side, uint32_t factor) {
    return (side + factor - 1) / factor;
  }
  // The smallest whole factor that brings the picture within maxPixels.
  [[nodiscard]] static uint32_t FactorFor(uint32_t width, uint32_t height, uint64_t maxPixels);

  // Sizes `image` to the reduced picture (false when its pixels cannot be
  // had); it then fills as rows come.
  [[nodiscard]] bool Start(uint32_t width, uint32_t height, uint32_t factor, ArgbImage& image);
  // One source row of `width` pixels, 0xAARRGGBB.
  void AddRow(uint32_t y, const uint32_t* row);
  // Writes out a box row the source ended in the middle of.
  void Finish();

 private:
  struct Sums {
    uint64_t alpha = 0;
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    uint32_t count = 0;
  };
  void Flush();

  ArgbImage* m_image = nullptr;
  uint32_t m_width = 0;
  uint32_t m_factor = 1;
  // The reduced row being summed, or none.
  int64_t m_pendingRow = -1;
  std::vector<Sums> m_sums;
};

}  // namespace nubrio::platform
