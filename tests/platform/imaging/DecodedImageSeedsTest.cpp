// The seeds of the decoded-image fuzz target that reach the BMP layouts
// and the reductions are the generators' pictures; NUBRIO_REWRITE_SEEDS=1
// writes them anew.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/gen/EncodedPictures.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Masks = std::array<std::uint32_t, 4>;

// A 6 x 3 picture of distinct pixels, some half covered.
std::vector<std::uint32_t> SeedPixels() {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t i = 0; i < 18; ++i) {
    // Each step adds 0x0E, 0x0D and 0x0C to red, green and blue. At i = 17 they reach 0xEE, 0xDD
    // and 0xCC, so no channel carries into the next and the alpha byte stays as set.
    pixels.push_back(((i % 3 == 0 ? 0x80u : 0xFFu) << 24) | (i * 0x0E0D0C));
  }
  return pixels;
}

Bytes Bmp(const test::BmpEncoding& encoding) { return test::EncodeBmp(6, 3, SeedPixels(), encoding); }

Bytes IndexedBmp(std::uint16_t bits, std::uint32_t headerSize) {
  test::BmpEncoding encoding{bits, headerSize};
  encoding.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 0; i < 18; ++i) {
    // % binds before &, so the index cycles from 0 to 3 and is then cut to what the depth can
    // hold: i = 6 gives 2 at 8 bits and 0 at 1 bit.
    indices.push_back(i % 4 & ((1u << bits) - 1));
  }
  return test::EncodeBmp(6, 3, indices, encoding);
}

// Large enough that the fuzz target's small cap reduces it.
Bytes FlatJpeg(std::uint32_t blocks) {
  std::vector<std::uint32_t> colours;
  for (std::uint32_t i = 0; i < blocks * blocks; ++i) {
    colours.push_back(i * 0x030507);
  }
  return test::EncodeFlatJpeg(blocks, blocks, colours);
}

TEST(DecodedImageSeeds, SeedsAreTheGeneratorsPictures) {
  const auto gradient = [](std::uint32_t x, std::uint32_t y) {
    // Every fifth diagonal is only a quarter opaque: x = 2, y = 3 gives 0x40100018. x stays below
    // 24 and y below 16 in the pictures here, so both products fit their byte.
    return ((x + y) % 5 == 0 ? 0x40000000u : 0xFF000000u) | (x * 8 << 16) | (y * 8);
  };
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"bmp-24-os2.bmp", Bmp({24, 12})},
      {"bmp-16-555-top-down.bmp", Bmp({16, 40, true})},
      {"bmp-16-565-fields.bmp", Bmp({16, 40, false, Masks{0xF800, 0x07E0, 0x001F, 0}})},
      {"bmp-16-4444-v4.bmp", Bmp({16, 108, false, Masks{0x0F00, 0x00F0, 0x000F, 0xF000}})},
      {"bmp-32-plain.bmp", Bmp({32, 40})},
      {"bmp-32-alpha-v5-top-down.bmp", Bmp({32, 124, true, Masks{0xFF0000, 0xFF00, 0xFF, 0xFF000000}})},
      {"bmp-8-os2.bmp", IndexedBmp(8, 12)},
      {"bmp-1-v3.bmp", IndexedBmp(1, 40)},
      {"png-runs-reduced.png", test::EncodeRunPng(24, 16, gradient)},
      {"png-interlaced-reduced.png", test::EncodeRunPng(21, 13, gradient, true)},
      {"jpeg-past-an-eighth.jpg", FlatJpeg(16)},
      {"png-too-large.png", test::PngHeaderOnly(20000, 20000)},
  };
  const std::filesystem::path corpus = test::SourcePath("fuzz/corpus/decoded_image");
  // Only the variable's presence counts; an empty value or 0 turns rewriting on too.
  const bool rewrite = std::getenv("NUBRIO_REWRITE_SEEDS") != nullptr;
  for (const auto& [name, bytes] : seeds) {
    if (rewrite) {
      test::WriteFileBytes(corpus / name, bytes);
    }
    // Without a rewrite this fails once a generator's output differs from the stored file; after
    // one it only confirms that the bytes written read back the same.
    EXPECT_EQ(test::ReadFileBytes(corpus / name), bytes) << name;
  }
}

}  // namespace
}  // namespace nubrio
