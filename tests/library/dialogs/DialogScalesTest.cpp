/*
 * Checks the arithmetic behind two sliders as plain values, with no window involved. The page
 * scale turns a page into a position on a bar of at most 32767 steps and back, so on long books a
 * position stands for several pages. The volume scale maps a 16-bit volume onto a bar by a curve,
 * and the two directions are tested against each other.
 */
#include <gtest/gtest.h>

#include "library/dialogs/GoToPageScale.h"
#include "library/dialogs/VolumeScale.h"

namespace nubrio {
namespace {

// The rows fit a step doubled until the pages fit 32767 positions, and position = (page - 1) /
// step + 1. For 100000 pages, step 2 still leaves 50000 positions, so the step is 4 and the range
// ends at 25000; page 5 then sits at 4 / 4 + 1 = 2.
TEST(GoToPageScaleTest, StepDoublesWhileThePagesOverflowTheSlider) {
  struct Case {
    int64_t pages, page, step, rangeEnd, position;
  };
  const Case cases[] = {{1, 1, 1, 1, 1},
                        {32767, 32767, 1, 32767, 32767},
                        {32768, 32768, 2, 16384, 16384},
                        {100000, 99997, 4, 25000, 25000},
                        {100000, 5, 4, 25000, 2},
                        {10, 99, 1, 10, 10}};  // the page is clamped to N
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    GoToPageScale scale(c.pages, c.page);
    EXPECT_EQ(scale.GetStep(), c.step);
    EXPECT_EQ(scale.GetRangeEnd(), c.rangeEnd);
    EXPECT_EQ(scale.GetPosition(), c.position);
  }
}

TEST(GoToPageScaleTest, MovesReachStepPagesAndTheLinksReachTheLastPage) {
  GoToPageScale scale(100000, 1);
  EXPECT_EQ(scale.GetTitle(), u"Go to page 1 of 100000");
  EXPECT_TRUE(scale.MoveTo(2));
  EXPECT_EQ(scale.GetPage(), 5);
  // Position 25001 would be page 25000 x 4 + 1 = 100001, one past the end. Position 25000 is page
  // 99997, so the last three pages are reached through SetPage, not by a move.
  EXPECT_FALSE(scale.MoveTo(25001));  // past N: the page stays
  EXPECT_FALSE(scale.MoveTo(0));
  EXPECT_EQ(scale.GetPage(), 5);
  scale.SetPage(100000);
  EXPECT_EQ(scale.GetTitle(), u"Go to page 100000 of 100000");
  EXPECT_EQ(scale.GetPosition(), 25000);
  scale.SetCountEstimated(true);
  EXPECT_EQ(scale.GetTitle(), u"Go to page 100000 of ~100000");
}

TEST(GoToPageScaleTest, NoPagesDisablesTheBar) {
  GoToPageScale scale(0, 1);
  EXPECT_FALSE(scale.IsEnabled());
  EXPECT_FALSE(scale.MoveTo(1));
  scale.SetPage(1);
  EXPECT_EQ(scale.GetPage(), 1);
}

TEST(VolumeScaleTest, PositionsAreTheInverseOfTheMoves) {
  struct Case {
    uint32_t volume, position;
    int64_t set;  // -1: unchanged
  };
  // The positions fit volume squared / 131072: 16384 squared is 2^28, which gives 2048. Volume 1
  // rounds down to position 0, and position 0 yields no volume.
  const Case cases[] = {{0, 0, -1}, {1, 0, -1}, {16384, 2048, 16384}, {32768, 8192, 32768}, {65535, 32767, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(VolumeScale::PositionOfVolume(c.volume), c.position);
    const auto set = VolumeScale::VolumeOfPosition(c.position);
    EXPECT_EQ(set.has_value() ? static_cast<int64_t>(*set) : -1, c.set);
  }
  EXPECT_FALSE(VolumeScale::VolumeOfPosition(32768).has_value());
  // Starts at 1 because position 0 has no volume; both directions round, hence the tolerance of
  // one position.
  for (uint32_t position = 1; position <= VolumeScale::kLargestPosition; position += 97) {
    const auto volume = VolumeScale::VolumeOfPosition(position);
    ASSERT_TRUE(volume.has_value());
    EXPECT_NEAR(VolumeScale::PositionOfVolume(*volume), position, 1);
  }
}

}  // namespace
}  // namespace nubrio
