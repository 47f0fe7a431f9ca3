/*
 * Checks the two steps that prepare and store pixel rows: building a lookup table that turns
 * palette indexes into the target's pixel values, and copying a row of bytes into a bitmap. The
 * copy tests reuse one target over a small buffer and refill it between cases, so leftover 0xAA
 * bytes show what was not written.
 */
#include <gtest/gtest.h>

#include "core/geometry/PixelRows.h"

namespace nubrio {
namespace {

TEST(PaletteTable, GreyLevelsAndRgb565) {
  const std::vector<uint8_t> rgb = {255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 0};
  std::vector<uint8_t> four = BuildPaletteTable(4, rgb, 4, PaletteFormat::kRgb);
  // One entry for each possible index byte, though four colours are given; the rest are 0.
  ASSERT_EQ(four.size(), 256u);
  EXPECT_EQ(four[0], 15);
  EXPECT_EQ(four[1], 0);
  EXPECT_EQ(four[4], 0);
  EXPECT_EQ(BuildPaletteTable(1, rgb, 4, PaletteFormat::kRgb)[2], 1);
  std::vector<uint8_t> wide = BuildPaletteTable(16, rgb, 4, PaletteFormat::kRgb);
  ASSERT_EQ(wide.size(), 512u);
  // Entries are two bytes wide here, so colour 3 starts at byte 6.
  EXPECT_EQ(wide[6], 0xF8);  // pure red, high byte first
  EXPECT_EQ(wide[7], 0x00);
  const std::vector<uint8_t> bgr = {0, 0, 255, 0};
  EXPECT_EQ(BuildPaletteTable(16, bgr, 1, PaletteFormat::kBgrReserved)[0], 0xF8);
  // A depth the table does not support gives an empty table.
  EXPECT_TRUE(BuildPaletteTable(8, rgb, 4, PaletteFormat::kRgb).empty());
  // A colour count beyond the palette reads only the palette.
  EXPECT_EQ(BuildPaletteTable(4, rgb, 256, PaletteFormat::kRgb)[5], 0);
  std::vector<uint8_t> full(256 * 3, 255);
  std::vector<uint8_t> all = BuildPaletteTable(2, full, 256, PaletteFormat::kRgb);
  EXPECT_EQ(std::count(all.begin(), all.end(), 3), 256);
}

TEST(CopyPixelRow, MergesEdgeBytesAndStaysInsideTheBitmap) {
  std::vector<uint8_t> bits(8, 0xAA);
  PixelRowTarget target;
  target.bitsPerPixel = 8;
  target.bytesPerRow = 4;
  target.bits = bits;
  const std::vector<uint8_t> source = {1, 2, 3, 4};
  // Row 1 starts at byte 4 and the row begins one pixel in, so three bytes land at 5 to 7.
  CopyPixelRow(target, source, 3, 1, 0, 1);
  EXPECT_EQ(bits, (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3}));

  target.mergeFirstByte = target.mergeLastByte = true;
  target.firstByteMask = 0x0F;
  target.lastByteMask = 0x0F;
  std::fill(bits.begin(), bits.end(), 0xAA);
  CopyPixelRow(target, source, 1, 0, 0, 0);  // a count of 1 merges only the first byte
  // The first mask marks the bits taken from the source: (1 & 0x0F) | (0xAA & 0xF0).
  EXPECT_EQ(bits[0], 0xA1);
  EXPECT_EQ(bits[1], 0xAA);
  std::fill(bits.begin(), bits.end(), 0xAA);
  CopyPixelRow(target, source, 3, 0, 0, 0);
  EXPECT_EQ(bits[0], 0xA1);
  EXPECT_EQ(bits[1], 2);
  EXPECT_EQ(bits[2], 0x0A);  // (3 & 0xF0) | (0xAA & 0x0F)

  target.mergeFirstByte = target.mergeLastByte = false;
  target.bitsPerPixel = 4;
  std::fill(bits.begin(), bits.end(), 0);
  // The count is in bytes even at two pixels a byte, so source bytes 1 and 2 are copied.
  CopyPixelRow(target, source, 2, 3, 2, 1);  // pixel 5 -> byte 2 of row 1; source from byte 1
  EXPECT_EQ(bits[6], 2);
  EXPECT_EQ(bits[7], 3);
  CopyPixelRow(target, source, 4, 0, 0, 5000);  // rows past the bitmap write nothing
  target.bitsPerPixel = 3;
  // An unsupported depth writes nothing.
  CopyPixelRow(target, source, 4, 0, 0, 0);
  EXPECT_EQ(bits[0], 0);
}

}  // namespace
}  // namespace nubrio
