#pragma once

// Writing decoded picture rows into device bitmaps of 1, 2, 4, 8 or 16 bits
// per pixel, and the palette conversion tables the picture decoder uses.

#include <cstdint>
#include <span>
#include <vector>

namespace nubrio {

// The bitmap a picture decoder writes into: the fields of its state that
// the row copy reads. bits spans the whole bitmap; writes outside it are
// dropped, so a picture whose header lies about its size cannot reach
// other memory.
struct PixelRowTarget {
  uint16_t bitsPerPixel = 0;
  uint32_t bytesPerRow = 0;
  std::span<uint8_t> bits;
  bool mergeFirstByte = false;
  bool mergeLastByte = false;
  uint8_t firstByteMask = 0;
  uint8_t lastByteMask = 0;
  // The first byte comes from just before the run instead of its start.
  bool firstByteFromBefore = false;
};

// Writes count bytes of source (from the byte of sourcePixelOffset) into
// row of the target at pixel x + sourcePixelOffset, merging the partial
// bytes at both ends under the target's masks.
void CopyPixelRow(const PixelRowTarget& target, std::span<const uint8_t> source, uint32_t count, uint16_t x,
                  uint16_t sourcePixelOffset, uint32_t row);

enum class PaletteFormat { kRgb = 1, kBgrReserved = 2 };

// 256 entries: grey levels of bitsPerPixel bits (1, 2, 4), or RGB 5-6-5
// words stored high byte first (16). Empty for other sizes or when the
// table cannot be allocated; entries past the palette's colours are 0.
[[nodiscard]] std::vector<uint8_t> BuildPaletteTable(uint16_t bitsPerPixel, std::span<const uint8_t> palette,
                                                     uint32_t colourCount, PaletteFormat format);

}  // namespace nubrio
