/*
 * Checks the arithmetic behind scrolling and turning the screen, without opening a window. Speed
 * changes are pushed past both ends, actions are turned into orientations from the one in force,
 * and each orientation's transform is checked at the page's corners and back.
 */
#include <gtest/gtest.h>

#include "reader/frame/ScrollSpeed.h"
#include "reader/view/ScreenOrientation.h"

namespace nubrio {
namespace {

TEST(ScrollSpeed, SpeedKeysReachBothLimits) {
  ScrollSpeed speed;
  for (int i = 0; i < 100; ++i) {
    speed.Faster(100);
  }
  EXPECT_EQ(speed.interval, 1);
  EXPECT_EQ(speed.step, 50);
  for (int i = 0; i < 100; ++i) {
    speed.Slower();
  }
  EXPECT_EQ(speed.step, 1);
  EXPECT_EQ(speed.interval, ScrollSpeed::kLongestInterval);
  ScrollSpeed tiny{1, 1};
  tiny.Faster(1);
  EXPECT_EQ(tiny.step, 1);
}

// Action 74 steps through 0, 2, 3, 1 and back to 0, and leaves 255 alone; 79 asks for no
// orientation.
TEST(ScreenOrientation, ActionsAskForOrientations) {
  EXPECT_EQ(OrientationForAction(74, 0), 2);
  EXPECT_EQ(OrientationForAction(74, 2), 3);
  EXPECT_EQ(OrientationForAction(74, 3), 1);
  EXPECT_EQ(OrientationForAction(74, 1), 0);
  EXPECT_EQ(OrientationForAction(74, 255), 255);
  EXPECT_EQ(OrientationForAction(75, 2), 0);
  EXPECT_EQ(OrientationForAction(76, 0), 3);
  EXPECT_EQ(OrientationForAction(77, 0), 2);
  EXPECT_EQ(OrientationForAction(78, 0), 1);
  EXPECT_EQ(OrientationForAction(79, 0), std::nullopt);
}

TEST(ScreenOrientation, TransformsKeepTheImageOnScreen) {
  const std::int32_t w = 240;
  const std::int32_t h = 320;
  struct Case {
    std::uint8_t orientation;
    Point topLeft;
    Point bottomRight;
  };
  // Corners are the last pixels, hence w - 1 and h - 1. Orientation 1 swaps the sides: (0,0) lands
  // on (0,239) and (239,319) on (319,0).
  const Case cases[] = {
      {0, {0, 0}, {w - 1, h - 1}},
      {1, {0, w - 1}, {h - 1, 0}},
      {2, {h - 1, 0}, {0, w - 1}},
      {3, {w - 1, h - 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    Transform toScreen = ScreenTransform(c.orientation, w, h);
    EXPECT_EQ(toScreen.MapPoint(Point{0, 0}), c.topLeft) << int{c.orientation};
    EXPECT_EQ(toScreen.MapPoint(Point{w - 1, h - 1}), c.bottomRight) << int{c.orientation};
    EXPECT_EQ(toScreen.Invert().MapPoint(c.topLeft), (Point{0, 0})) << int{c.orientation};
    // A rectangle turned one pixel off would not start at 0,0.
    Rect whole = toScreen.MapRect(Rect{0, 0, w, h});
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 0);
  }
}

}  // namespace
}  // namespace nubrio
