/*
 * Looks up ReaderTheme entries by number while a headless screen exists: metrics on two screen
 * setups, colours on the second only.
 */
#include <gtest/gtest.h>

#include "library/ReaderTheme.h"
#include "platform/backend/HeadlessBackend.h"

namespace nubrio {
namespace {

TEST(ReaderTheme, MetricsFollowTheScreensDensity) {
  {
    platform::HeadlessBackend normal(platform::BackendOptions{240, 320, 96});
    EXPECT_EQ(ReaderTheme::Metric(2), 24);
    EXPECT_EQ(ReaderTheme::Metric(7), 20);
    EXPECT_EQ(ReaderTheme::Metric(44), 3);
    EXPECT_EQ(ReaderTheme::Metric(18), 0);
  }
  // The block above has already destroyed the first backend, so the two screens never exist
  // together. Metric 2 now doubles from 24 to 48.
  platform::HeadlessBackend dense(platform::BackendOptions{480, 640, 130});
  EXPECT_EQ(ReaderTheme::Metric(2), 48);
  EXPECT_EQ(ReaderTheme::Metric(8), 7);
  EXPECT_EQ(ReaderTheme::Metric(24), 10);
  RgbColor selection = ReaderTheme::Color(39);
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  selection.Get(red, green, blue);
  EXPECT_EQ(red, 49);
  EXPECT_EQ(green, 106);
  EXPECT_EQ(blue, 197);
  EXPECT_EQ(ReaderTheme::Color(22).value, 0u);
  EXPECT_EQ(ReaderTheme::Color(99).value, 0xFFFFFFu);
}

}  // namespace
}  // namespace nubrio
