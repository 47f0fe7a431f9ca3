#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backend/PngFile.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

// The png_read fuzz seeds are pictures of every colour type and depth,
// plain and interlaced, written by another encoder (fuzz/seeds/png_read.sh):
// each is 9x6 with a white top-left pixel and a black (grey) or red
// (colour) bottom-right one; the cut one must fail with a message.
TEST(PngFile, ReadsEveryColourTypeAndDepthOfAnotherEncoder) {
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::SourcePath("fuzz/corpus/png_read"))) {
    const std::string name = entry.path().filename().string();
    if (name == "rgb4x3.png" || name == "truncated.png") {
      continue;
    }
    SCOPED_TRACE(name);
    XrgbImage image;
    std::string error;
    if (name.ends_with("-cut.png")) {
      EXPECT_FALSE(ReadPngFile(entry.path().string(), image, error));
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(ReadPngFile(entry.path().string(), image, error)) << error;
    ASSERT_EQ(image.width, 9);
    ASSERT_EQ(image.height, 6);
    EXPECT_EQ(image.pixels.front(), 0xFFFFFFu);
    EXPECT_EQ(image.pixels.back(), name.starts_with("grey") ? 0x000000u : 0xFF0000u);
    ++read;
  }
  EXPECT_EQ(read, 36);
}

}  // namespace
}  // namespace nubrio::platform
