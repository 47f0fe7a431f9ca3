/*
 * Decodes GIF and BMP pictures built in memory and compares the resulting bytes with expected
 * ones. A fixture describes a picture, Build turns it into bytes, and a GifImage reads them;
 * SetOutput then names the buffer or row callback, and Decode fills it, returning 0 on success and
 * 1 on an error. Scale and clip stay with the image from one decode to the next. The byte vectors
 * are kept alive for as long as the images built on them are in use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/image/GifImage.h"
#include "tests/fixtures/gen/PictureFixtures.h"

namespace nubrio {
namespace {

using test::BmpFixture;
using test::GifFixture;

// Counts up from 1, so below 256 items no value is 0 and an untouched zero pixel can be told from
// a decoded one. Item 256 would wrap to 0.
std::vector<uint8_t> Sequence(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<uint8_t>(i + 1);
  }
  return out;
}

// The pixel at (x, y) has index y * width + x + 1, so expected values can be worked out by hand:
// in a 4 x 4 picture row 2 holds 9 to 12.
GifFixture RampGif(uint16_t width, uint16_t height) {
  GifFixture gif;
  gif.width = width;
  gif.height = height;
  gif.palette = test::GifRampPalette(256);
  gif.indices = Sequence(static_cast<size_t>(width) * height);
  return gif;
}

// Decodes raw 8-bit indexes into a buffer of the given size, filled with
// `fill` first.
struct Output {
  std::vector<uint8_t> pixels;
  int result = -1;
};
// The result stays -1 when SetOutput refuses, which differs from both of Decode's results. A
// nonzero fill reveals the pixels the decoder left alone.
Output DecodeIndexes(GifImage& image, uint16_t width, uint16_t height, uint8_t fill = 0, int16_t x = 0,
                     int16_t y = 0) {
  Output out;
  out.pixels.assign(static_cast<size_t>(width) * height, fill);
  if (!image.SetOutput(width, height, 8, out.pixels.data(), 0, nullptr, nullptr, true)) {
    return out;
  }
  out.result = image.Decode(x, y);
  return out;
}

TEST(GifImage, MalformedPicturesAreRefusedOrStopSafely) {
  for (const test::NamedPicture& picture : test::MalformedPictures()) {
    GifImage image(picture.bytes.data(), static_cast<uint32_t>(picture.bytes.size()));
    EXPECT_EQ(image.IsValid(), picture.parses) << picture.name;
    std::vector<uint8_t> pixels(64 * 64, 0);
    // Output can be set even on an image that did not parse; Decode then reports the error with 1.
    ASSERT_TRUE(image.SetOutput(64, 64, 8, pixels.data(), 0, nullptr, nullptr, true));
    EXPECT_EQ(image.Decode(0, 0), picture.parses ? picture.decodeResult : 1) << picture.name;
  }
}

TEST(GifImage, RowsStoredBeforeAnErrorStay) {
  GifFixture gif = RampGif(4, 3);
  // Two good rows, then a code far beyond the table.
  std::vector<uint32_t> codes = test::LiteralLzwCodes(Sequence(8), 8, false);
  // With 8-bit indexes the codes 256 and 257 are clear and end, and new entries start at 258.
  // Eight literals cannot bring the table near 400, yet 400 still fits in the 9-bit codes.
  codes.push_back(400);
  gif.lzwOverride = test::PackLzwCodes(codes, 9);
  std::vector<uint8_t> bytes = gif.Build();
  GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
  Output out = DecodeIndexes(image, 4, 3, 0xEE);
  EXPECT_EQ(out.result, 1);
  // Pixel 7 ends the second row and was stored; pixel 8 begins the third and still has the fill.
  EXPECT_EQ(out.pixels[7], 8);
  EXPECT_EQ(out.pixels[8], 0xEE);
}

TEST(GifImage, TheGraphicControlOfTheFirstImageOnlyMakesItTransparent) {
  GifFixture gif = RampGif(4, 1);
  gif.transparent = 2;
  std::vector<uint8_t> before = gif.Build();
  GifImage image(before.data(), static_cast<uint32_t>(before.size()));
  EXPECT_EQ(image.TransparentIndex(), 2);
  Output out = DecodeIndexes(image, 4, 1, 0xEE);
  // Index 2 is transparent, so its pixel is skipped and keeps the fill.
  EXPECT_EQ(out.pixels, (std::vector<uint8_t>{1, 0xEE, 3, 4}));
  // A graphic control block applies to the image that follows it, so one placed after the first
  // image must not affect that image.
  gif.controlAfterImage = true;
  std::vector<uint8_t> after = gif.Build();
  GifImage late(after.data(), static_cast<uint32_t>(after.size()));
  EXPECT_EQ(late.TransparentIndex(), GifImage::kNoTransparency);
}

TEST(GifImage, InterlacedPicturesFillEveryRowFromTheFirstPassWhenReplicated) {
  GifFixture gif = RampGif(2, 10);
  gif.interlaced = true;
  gif.stopAfterPixels = 4;  // pass 0 only: rows 0 and 8
  std::vector<uint8_t> bytes = gif.Build();
  // A zero-length block ends the image data, and 0x3B is the GIF trailer.
  bytes.push_back(0);
  bytes.push_back(0x3B);
  GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(image.IsValid());
  Output out = DecodeIndexes(image, 2, 10);
  EXPECT_EQ(out.result, 0);
  for (int row = 0; row < 10; ++row) {
    // Row 0 is repeated down to row 7 and row 8 down to row 9, until later passes would replace
    // the copies. Row 8 begins with 8 * 2 + 1 = 17.
    EXPECT_EQ(out.pixels[static_cast<size_t>(row) * 2], row < 8 ? 1 : 17) << "row " << row;
  }
  // The whole picture lands in place.
  gif.stopAfterPixels.reset();
  std::vector<uint8_t> whole = gif.Build();
  GifImage full(whole.data(), static_cast<uint32_t>(whole.size()));
  EXPECT_EQ(DecodeIndexes(full, 2, 10).pixels, Sequence(20));
}

TEST(GifImage, ScalingDownClippingAndTheRefusedEnlargement) {
  GifFixture gif = RampGif(4, 4);
  std::vector<uint8_t> bytes = gif.Build();
  GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The first pair asks for double width, the second for half height. Enlarging either way is
  // refused with 1 and leaves the scale unchanged, as the full-size decode below shows.
  EXPECT_EQ(image.SetScale(8, 4, 2, 4), 1);
  EXPECT_EQ(DecodeIndexes(image, 4, 4).pixels, Sequence(16));
  ASSERT_EQ(image.SetScale(2, 4, 2, 4), 0);
  // At half size every second pixel of every second row is kept: 1 and 3 from row 0, 9 and 11 from
  // row 2.
  EXPECT_EQ(DecodeIndexes(image, 2, 2).pixels, (std::vector<uint8_t>{1, 3, 9, 11}));
  ASSERT_EQ(image.SetScale(4, 4, 4, 4), 0);
  // The clip is given as left, top, right and bottom, with the last two exclusive: columns 1 and 2
  // of row 1 remain, which hold 6 and 7.
  image.SetClip(1, 1, 3, 2);
  EXPECT_EQ(DecodeIndexes(image, 4, 4).pixels,
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  image.SetClip(10, 10, 20, 20);
  Output outside = DecodeIndexes(image, 4, 4, 0xEE);
  // A clip that misses the picture is no error; the decode succeeds and writes nothing.
  EXPECT_EQ(outside.result, 0);
  EXPECT_EQ(outside.pixels, std::vector<uint8_t>(16, 0xEE));
}

TEST(GifImage, LowDepthsPackGreyAndMergeTheBytesTheyShare) {
  GifFixture gif;
  gif.width = 3;
  gif.height = 1;
  // Index 0 is black and index 1 is white, so the three pixels are white, black, white.
  gif.palette = {0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0};
  gif.codeSize = 2;
  gif.indices = {1, 0, 1};
  std::vector<uint8_t> bytes = gif.Build();
  GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
  struct Case {
    uint8_t bits;
    int16_t x;
    std::vector<uint8_t> expected;  // from a buffer of 0x55 bytes
  } cases[] = {
      {1, 0, {0xB5, 0x55}},
      {1, 6, {0x56, 0xD5}},
      {2, 1, {0x73, 0x55}},
      {4, 1, {0x5F, 0x0F}},
      {16, 0, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(c.expected.size(), 0x55);
    // Derives the width in pixels from the buffer: 2 bytes hold 16 pixels at 1 bit, 8 at 2 bits
    // and 4 at 4 bits, while 6 bytes hold 3 pixels at 16 bits.
    ASSERT_TRUE(image.SetOutput(static_cast<uint16_t>(c.expected.size() * (c.bits == 16 ? 1 : 8) / (c.bits == 16 ? 2 : c.bits)),
                                1, c.bits, pixels.data(), 0, nullptr, nullptr, false));
    EXPECT_EQ(image.Decode(c.x, 0), 0);
    EXPECT_EQ(pixels, c.expected) << int{c.bits} << " bits at " << c.x;
  }
}

TEST(GifImage, RowCallbacksSeeEveryRowWithItsNumber) {
  GifFixture gif = RampGif(3, 2);
  std::vector<uint8_t> bytes = gif.Build();
  GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::vector<std::vector<uint8_t>> rows;
  // The lambda captures nothing, so it can serve as a plain function pointer; the rows reach it
  // through the context pointer.
  auto sink = [](void* context, const uint8_t* indexRow, int16_t count, int16_t row, const void*) {
    auto& seen = *static_cast<std::vector<std::vector<uint8_t>>*>(context);
    // The list is sized by the row number, so a row that was passed over shows up as an empty
    // entry.
    seen.resize(static_cast<size_t>(row) + 1);
    seen[static_cast<size_t>(row)].assign(indexRow, indexRow + count);
  };
  ASSERT_TRUE(image.SetOutput(3, 2, 8, nullptr, 0, sink, &rows, false));
  // Row numbers count from the top of the picture: the y of 5 given here is not added to them.
  EXPECT_EQ(image.Decode(0, 5), 0);
  EXPECT_EQ(rows, (std::vector<std::vector<uint8_t>>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(GifImage, BitmapsBottomUpTopDownCompressedAndTransparent) {
  BmpFixture bmp;
  bmp.width = 3;
  bmp.height = 2;
  bmp.bits = 4;
  bmp.palette = test::BmpRampPalette(16);
  bmp.indices = {1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> up = bmp.Build();
  GifImage bottomUp(up.data(), static_cast<uint32_t>(up.size()));
  EXPECT_FALSE(bottomUp.IsTopDown());
  EXPECT_EQ(DecodeIndexes(bottomUp, 3, 2).pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // A negative height marks a bitmap stored from the top down. Both orders must decode to the same
  // rows, top first.
  bmp.height = -2;
  std::vector<uint8_t> down = bmp.Build();
  GifImage topDown(down.data(), static_cast<uint32_t>(down.size()));
  EXPECT_TRUE(topDown.IsTopDown());
  EXPECT_EQ(DecodeIndexes(topDown, 3, 2).pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // RLE4, bottom-up: a run, an end of line, a literal, then end of bitmap;
  // the planes field 7 makes index 5 transparent.
  BmpFixture rle = bmp;
  rle.height = 2;
  rle.compression = 2;
  rle.planes = 7;
  // The run gives 1, 2, 1 to the bottom row by alternating its two nibbles. The literal gives 4,
  // 5, 6 to the top row, padded to two bytes. The final 9, 9 lies after the end of the bitmap and
  // must not be drawn.
  rle.pixelData = std::vector<uint8_t>{3, 0x12, 0, 0, 0, 3, 0x45, 0x60, 0, 1, 9, 9};
  std::vector<uint8_t> rleBytes = rle.Build();
  GifImage compressed(rleBytes.data(), static_cast<uint32_t>(rleBytes.size()));
  EXPECT_EQ(compressed.TransparentIndex(), 5);
  Output out = DecodeIndexes(compressed, 3, 2, 0xEE);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.pixels, (std::vector<uint8_t>{4, 0xEE, 6, 1, 2, 1}));
  rle.planes = 1;
  std::vector<uint8_t> plain = rle.Build();
  GifImage opaque(plain.data(), static_cast<uint32_t>(plain.size()));
  EXPECT_EQ(opaque.TransparentIndex(), GifImage::kNoTransparency);

  // RLE8 top-down, with a delta move and an early end of bitmap.
  BmpFixture rle8;
  rle8.width = 4;
  rle8.height = -3;
  rle8.bits = 8;
  rle8.compression = 1;
  rle8.palette = test::BmpRampPalette(256);
  // Two sevens leave the position at column 2 of row 0. The delta moves one right and one down, so
  // the nine lands at column 3 of row 1, which is pixel 7. Skipped pixels keep the fill.
  rle8.pixelData = std::vector<uint8_t>{2, 7, 0, 2, 1, 1, 1, 9, 0, 1, 3, 3};
  std::vector<uint8_t> rle8Bytes = rle8.Build();
  GifImage delta(rle8Bytes.data(), static_cast<uint32_t>(rle8Bytes.size()));
  Output moved = DecodeIndexes(delta, 4, 3);
  EXPECT_EQ(moved.result, 0);
  EXPECT_EQ(moved.pixels, (std::vector<uint8_t>{7, 7, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0}));
}

TEST(GifImage, PaletteQuadsAreBlueGreenRed) {
  GifFixture gif = RampGif(1, 1);
  gif.palette = {10, 20, 30, 40, 50, 60};
  std::vector<uint8_t> bytes = gif.Build();
  GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Two entries of four bytes are exactly what quads can hold, so the count is asserted before
  // they are written.
  ASSERT_EQ(image.PaletteCount(), 2u);
  uint8_t quads[8];
  image.GetPaletteQuads(quads);
  EXPECT_EQ(std::vector<uint8_t>(quads, quads + 8), (std::vector<uint8_t>{30, 20, 10, 0, 60, 50, 40, 0}));
}

}  // namespace
}  // namespace nubrio
