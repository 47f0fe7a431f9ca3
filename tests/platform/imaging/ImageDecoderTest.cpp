// The platform's picture decoder: BMPs of every layout the reader's own
// decoder leaves to it, hostile headers refused, and large pictures reduced
// as they are read to what a decoded picture may hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/imaging/ImageDecoder.h"
#include "tests/fixtures/gen/EncodedPictures.h"
#include "tests/fixtures/gen/PictureFixtures.h"

namespace nubrio::platform {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Each channel within the tolerance.
bool Near(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

uint32_t PixelOf(const ArgbImage& image, uint32_t x, uint32_t y) {
  return image.pixels.at(uint64_t{y} * image.width + x);
}

// 5 x 3, so that every row has padding at 24 bits: the primaries, white,
// black, mid-tones, and (where alpha counts) a transparent and a
// half-covered pixel.
std::vector<uint32_t> SamplePixels(bool withAlpha) {
  return {kRed,
          kGreen,
          kBlue,
          kWhite,
          0xFF000000u,
          0xFF808040u,
          0xFF102030u,
          0xFFC0A080u,
          0xFFFFFF00u,
          0xFF00FFFFu,
          withAlpha ? 0x00FF00FFu : 0xFFFF00FFu,
          withAlpha ? 0x80404040u : 0xFF404040u,
          kBlue,
          kGreen,
          kRed};
}

TEST(ImageDecoder, BmpsOfEveryLayoutDecodeToTheirPixels) {
  using Masks = test::BmpEncoding::Masks;
  struct Case {
    const char* name;
    test::BmpEncoding encoding;
    bool alpha;
    int tolerance;  // half a step of the narrowest channel
  };
  const Case cases[] = {
      {"24 bits bottom-up", {24, 40}, false, 0},
      {"24 bits top-down", {24, 40, true}, false, 0},
      {"24 bits OS/2 header", {24, 12}, false, 0},
      {"24 bits fifth header", {24, 124}, false, 0},
      {"16 bits 5-5-5", {16, 40}, false, 5},
      {"16 bits 5-6-5 masks after the header", {16, 40, false, Masks{0xF800, 0x07E0, 0x001F, 0}}, false, 5},
      {"16 bits 5-6-5 fifth header top-down", {16, 124, true, Masks{0xF800, 0x07E0, 0x001F, 0}}, false, 5},
      {"16 bits 1-5-5-5 with alpha", {16, 124, false, Masks{0x7C00, 0x03E0, 0x001F, 0x8000}}, true, 5},
      {"16 bits 4-4-4-4 fourth header", {16, 108, false, Masks{0x0F00, 0x00F0, 0x000F, 0xF000}}, true, 9},
      {"32 bits plain, fourth byte unused", {32, 40}, false, 0},
      {"32 bits masks after the header", {32, 40, false, Masks{0xFF0000, 0xFF00, 0xFF, 0}}, false, 0},
      {"32 bits with alpha fourth header top-down",
       {32, 108, true, Masks{0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
       true,
       0},
      {"32 bits red in the high byte", {32, 124, false, Masks{0xFF000000, 0xFF0000, 0xFF00, 0xFF}}, true, 0},
      {"32 bits 10-10-10", {32, 40, false, Masks{0x3FF00000, 0xFFC00, 0x3FF, 0}}, false, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> pixels = SamplePixels(c.alpha);
    ArgbImage image;
    ASSERT_EQ(DecodeImage(test::EncodeBmp(5, 3, pixels, c.encoding), image), DecodeResult::kDecoded)
        << c.name;
    ASSERT_EQ(image.width, 5u) << c.name;
    ASSERT_EQ(image.height, 3u) << c.name;
    for (size_t i = 0; i < pixels.size(); ++i) {
      uint32_t want = pixels[i];
      // One bit of alpha is all or nothing.
      if (c.encoding.masks && (*c.encoding.masks)[3] == 0x8000) {
        want = (want >> 24) >= 0x80 ? want | 0xFF000000u : want & 0xFFFFFFu;
      }
      EXPECT_TRUE(Near(image.pixels[i], want, c.tolerance))
          << c.name << " pixel " << i << ": " << std::hex << image.pixels[i] << " for " << want;
    }
  }
}

// ImageMagick's 1-5-5-5 bitmaps have an alpha mask and no alpha bit set.
TEST(ImageDecoder, BitFieldsWithEveryAlphaClearAreOpaque) {
  using Masks = test::BmpEncoding::Masks;
  for (const test::BmpEncoding& encoding :
       {test::BmpEncoding{16, 124, false, Masks{0x7C00, 0x03E0, 0x001F, 0x8000}},
        test::BmpEncoding{32, 108, false, Masks{0xFF0000, 0xFF00, 0xFF, 0xFF000000}}}) {
    ArgbImage image;
    ASSERT_EQ(DecodeImage(test::EncodeBmp(3, 2, std::vector<uint32_t>(6, kRed & 0xFFFFFF), encoding), image),
              DecodeResult::kDecoded);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(6, kRed)) << encoding.bits;
  }
}

// The OS/2 bitmaps netpbm and ImageMagick write come here whatever their
// depth: the reader's own decoder does not read their header.
TEST(ImageDecoder, IndexedBmpsDecodeThroughTheirColourTables) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // 7 lies past the table, and shows black.
  const std::vector<uint32_t> indices = {1, 2, 3, 4, 0, 4, 3, 2, 1, 0, 0, 1, 0, 1, 7};
  struct Case {
    uint16_t bits;
    uint32_t headerSize;
  };
  for (const Case c : {Case{8, 12}, Case{4, 12}, Case{1, 12}, Case{8, 40}, Case{2, 40}}) {
    std::vector<uint32_t> pixels;
    for (const uint32_t index : indices) {
      pixels.push_back(index & ((1u << c.bits) - 1));
    }
    test::BmpEncoding encoding{c.bits, c.headerSize};
    encoding.palette = palette;
    ArgbImage image;
    ASSERT_EQ(DecodeImage(test::EncodeBmp(5, 3, pixels, encoding), image), DecodeResult::kDecoded) << c.bits;
    for (size_t i = 0; i < pixels.size(); ++i) {
      const uint32_t want = pixels[i] < palette.size() ? palette[pixels[i]] : 0;
      EXPECT_EQ(image.pixels.at(i), 0xFF000000u | want) << c.bits << '/' << c.headerSize << " pixel " << i;
    }
  }
}

// A valid 4 x 2 BMP of 24 bits with one of its fields set to a value.
Bytes PatchedBmp(size_t offset, uint32_t value, uint32_t width = 4) {
  Bytes bytes = test::EncodeBmp(4, 2, std::vector<uint32_t>(8, kRed), test::BmpEncoding{});
  for (size_t i = 0; i < width; ++i) {
    bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
  }
  return bytes;
}

Bytes BitFieldBmp(uint32_t red, uint32_t green, uint32_t blue) {
  return test::EncodeBmp(4, 2, std::vector<uint32_t>(8, kRed),
                         test::BmpEncoding{16, 40, false, std::array<uint32_t, 4>{red, green, blue, 0}});
}

TEST(ImageDecoder, HostileBmpHeadersAreRefused) {
  Bytes cut = test::EncodeBmp(4, 2, std::vector<uint32_t>(8, kRed), test::BmpEncoding{});
  cut.pop_back();
  cut.pop_back();
  cut.pop_back();
  Bytes paletteless = test::EncodeBmp(4, 2, std::vector<uint32_t>(8, kRed), test::BmpEncoding{24, 12});
  paletteless.at(24) = 8;  // 8 bits through a table the pixels begin before
  struct Case {
    const char* name;
    Bytes bytes;
    DecodeResult result;
  };
  const Case cases[] = {
      {"header size past the end", PatchedBmp(14, 0xFFFFFFF0u), DecodeResult::kBadFormat},
      {"header size between the known ones", PatchedBmp(14, 20), DecodeResult::kBadFormat},
      {"pixels offset far past the end", PatchedBmp(10, 0xFFFFFFFFu), DecodeResult::kBadFormat},
      {"pixels offset inside the header", PatchedBmp(10, 4), DecodeResult::kBadFormat},
      {"last row cut short", cut, DecodeResult::kBadFormat},
      {"cut inside the header", Bytes(cut.begin(), cut.begin() + 20), DecodeResult::kBadFormat},
      {"no width", PatchedBmp(18, 0), DecodeResult::kBadFormat},
      {"no height", PatchedBmp(22, 0), DecodeResult::kBadFormat},
      {"width past a side", PatchedBmp(18, 70000), DecodeResult::kTooLarge},
      {"width of 31 bits", PatchedBmp(18, 0x7FFFFFFF), DecodeResult::kTooLarge},
      {"the most negative height", PatchedBmp(22, 0x80000000u), DecodeResult::kTooLarge},
      {"taller than its pixels", PatchedBmp(22, 20000), DecodeResult::kBadFormat},
      {"7 bits a pixel", PatchedBmp(28, 7, 2), DecodeResult::kBadFormat},
      {"64 bits a pixel", PatchedBmp(28, 64, 2), DecodeResult::kBadFormat},
      {"24 bits run-length coded", PatchedBmp(30, 1), DecodeResult::kBadFormat},
      {"24 bits with bit fields", PatchedBmp(30, 3), DecodeResult::kBadFormat},
      {"mask in two runs", BitFieldBmp(0x7C00, 0x03E0, 0x0015), DecodeResult::kBadFormat},
      {"mask past 16 bits", BitFieldBmp(0x1F0000, 0x03E0, 0x001F), DecodeResult::kBadFormat},
      {"no green mask", BitFieldBmp(0x7C00, 0, 0x001F), DecodeResult::kBadFormat},
      {"colour table with no room", paletteless, DecodeResult::kBadFormat},
  };
  for (const Case& c : cases) {
    ArgbImage image;
    EXPECT_EQ(DecodeImage(c.bytes, image), c.result) << c.name;
    EXPECT_TRUE(image.pixels.empty()) << c.name;
  }
  // 20000 x 20000 passes the pixels the decoder reads through.
  Bytes square = PatchedBmp(18, 20000);
  for (size_t i = 0; i < 4; ++i) {
    square.at(22 + i) = square.at(18 + i);
  }
  ArgbImage image;
  EXPECT_EQ(DecodeImage(square, image), DecodeResult::kTooLarge);
}

// Four quadrants of a picture: red, green / blue, white.
uint32_t Quadrant(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  if (y < height / 2) {
    return x < width / 2 ? kRed : kGreen;
  }
  return x < width / 2 ? kBlue : kWhite;
}

Bytes QuadrantJpeg(uint32_t width, uint32_t height) {
  const uint32_t blocksWide = width / 8;
  const uint32_t blocksHigh = height / 8;
  std::vector<uint32_t> colours(size_t{blocksWide} * blocksHigh);
  for (uint32_t by = 0; by < blocksHigh; ++by) {
    for (uint32_t bx = 0; bx < blocksWide; ++bx) {
      colours[size_t{by} * blocksWide + bx] = Quadrant(bx, by, blocksWide, blocksHigh) & 0xFFFFFF;
    }
  }
  return test::EncodeFlatJpeg(blocksWide, blocksHigh, colours);
}

void ExpectQuadrants(const ArgbImage& image, int tolerance, const std::string& name) {
  const uint32_t w = image.width;
  const uint32_t h = image.height;
  EXPECT_TRUE(Near(PixelOf(image, w / 4, h / 4), kRed, tolerance)) << name;
  EXPECT_TRUE(Near(PixelOf(image, 3 * w / 4, h / 4), kGreen, tolerance)) << name;
  EXPECT_TRUE(Near(PixelOf(image, w / 4, 3 * h / 4), kBlue, tolerance)) << name;
  EXPECT_TRUE(Near(PixelOf(image, w - 1, h - 1), kWhite, tolerance)) << name;
  EXPECT_TRUE(Near(PixelOf(image, 0, 0), kRed, tolerance)) << name;
}

// A phone's photo sizes: the JPEG decodes at half its size by the
// library's scaling, the PNG by averaging 3 x 3 boxes as its rows come.
TEST(ImageDecoder, LargePicturesAreReducedWithinTheCap) {
  ArgbImage image;
  ASSERT_EQ(DecodeImage(QuadrantJpeg(6000, 4000), image), DecodeResult::kDecoded);
  EXPECT_EQ(image.width, 3000u);
  EXPECT_EQ(image.height, 2000u);
  ExpectQuadrants(image, 6, "jpeg");
  const Bytes png =
      test::EncodeRunPng(8000, 6000, [](uint32_t x, uint32_t y) { return Quadrant(x, y, 8000, 6000); });
  ASSERT_EQ(DecodeImage(png, image), DecodeResult::kDecoded);
  EXPECT_EQ(image.width, 2667u);
  EXPECT_EQ(image.height, 2000u);
  EXPECT_LE(uint64_t{image.width} * image.height, kMaxDecodedPixels);
  ExpectQuadrants(image, 0, "png");
  // The box across the middle holds a column of red and two of green.
  EXPECT_EQ(PixelOf(image, 4000 / 3, 10), 0xFF55AA00u);
}

// With a small cap: boxes average colour by alpha, in either row order and
// over boxes the edges cut; a JPEG needing more than an eighth is averaged
// on top; an interlaced PNG takes each box's corner pixel.
TEST(ImageDecoder, ReductionAveragesBoxesSamplesPassesAndScalesJpegs) {
  const std::vector<uint32_t> pixels = {
      kRed,        0x000000FFu, kWhite,       // a box of two opaque reds and two clear pixels,
      0x0000FF00u, kRed,        0xFF000000u,  // then a cut box of white over black
      kGreen,      kBlue,       kRed,         // a cut row, and the lone corner
  };
  for (const bool topDown : {false, true}) {
    const test::BmpEncoding encoding{32, 108, topDown,
                                     std::array<uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    ArgbImage image;
    ASSERT_EQ(DecodeImage(test::EncodeBmp(3, 3, pixels, encoding), image, 4), DecodeResult::kDecoded);
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x80FF0000u, 0xFF808080u, 0xFF008080u, kRed})) << topDown;
  }
  ArgbImage image;
  ASSERT_EQ(DecodeImage(QuadrantJpeg(128, 128), image, 64), DecodeResult::kDecoded);
  EXPECT_EQ(image.width, 8u);
  EXPECT_EQ(image.height, 8u);
  ExpectQuadrants(image, 6, "jpeg past an eighth");
  const auto unique = [](uint32_t x, uint32_t y) { return 0xFF000000u | (y << 8) | x; };
  ASSERT_EQ(DecodeImage(test::EncodeRunPng(40, 30, unique, true), image, 200), DecodeResult::kDecoded);
  ASSERT_EQ(image.width, 14u);
  ASSERT_EQ(image.height, 10u);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      EXPECT_EQ(PixelOf(image, x, y), unique(3 * x, 3 * y)) << x << ',' << y;
    }
  }
  // Whole, the interlaced picture is every pixel.
  ASSERT_EQ(DecodeImage(test::EncodeRunPng(40, 30, unique, true), image), DecodeResult::kDecoded);
  EXPECT_EQ(PixelOf(image, 39, 29), unique(39, 29));
  EXPECT_EQ(PixelOf(image, 1, 1), unique(1, 1));
}

// A picture larger than the decoder reads through is refused from its
// header, before any pixel is decoded.
TEST(ImageDecoder, PicturesPastTheSourceCapsAreTooLarge) {
  Bytes jpeg = QuadrantJpeg(16, 16);
  // The frame header's height and width.
  const size_t frame = 5 + 64 + 2 + 3 + 2;
  ASSERT_EQ(jpeg.at(frame - 4), 0xC0);
  for (const size_t at : {frame, frame + 2}) {
    jpeg.at(at) = 20000 >> 8;
    jpeg.at(at + 1) = 20000 & 0xFF;
  }
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"png past a side", test::PngHeaderOnly(70000, 10)},
      {"png past the pixels", test::PngHeaderOnly(20000, 20000)},
      {"jpeg past the pixels", jpeg},
  };
  for (const Case& c : cases) {
    ArgbImage image;
    EXPECT_EQ(DecodeImage(c.bytes, image), DecodeResult::kTooLarge) << c.name;
  }
  ArgbImage image;
  EXPECT_EQ(DecodeImage(test::PngHeaderOnly(10, 10), image), DecodeResult::kBadFormat);
}

}  // namespace
}  // namespace nubrio::platform
