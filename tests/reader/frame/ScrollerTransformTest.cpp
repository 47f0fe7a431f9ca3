// A turned screen as the view tree sees it: the surface's transform is the
// scroller's map to the screen, a tap on the screen reaches the view at the
// logical point, and every view hears of each change of orientation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "reader/frame/ReaderScroller.h"
#include "tests/gui/SurfaceFixture.h"

namespace nubrio {
namespace {

// Remembers where the pointer came down and what was passed down.
class TapView final : public View {
 public:
  [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return true; }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  Rect& Arrange(Rect& out, const Rect& available) override {
    out = available;
    return out;
  }
  bool OnPointerDown(const Point& point) override {
    down = point;
    return true;
  }
  void PassDown(std::uint32_t value) override { heard.push_back(value); }

  Point down{-1, -1};
  std::vector<std::uint32_t> heard;
};

TEST(ScrollerTransform, ATurnedScreenMapsThroughTheSurfaceAndTellsEveryView) {
  test::SurfaceFixture fixture;  // 240×320 on screen
  ContainerView group;
  TapView view;
  ASSERT_TRUE(group.SetParent(fixture.surface.get()));
  ASSERT_TRUE(view.SetParent(&group));
  ReaderScroller scroller;
  scroller.Start(fixture.surface.get(), nullptr, 240, 320, false);

  const Point logical{10, 20};
  struct Case {
    std::uint32_t action;
    std::uint8_t orientation;
    // Where the logical point stands on screen: 1 puts the logical top at
    // the screen's left, 2 at its right, 3 turns it over.
    Point screen;
    std::vector<std::uint32_t> heard;
  };
  const Case cases[] = {
      {78, 1, Point{20, 320 - 1 - 10}, {1}},
      {77, 2, Point{240 - 1 - 20, 10}, {2}},
      {76, 3, Point{240 - 1 - 10, 320 - 1 - 20}, {3}},
      {75, 0, logical, {0}},
      // Asking for the orientation in force tells nobody.
      {75, 0, logical, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    view.heard.clear();
    scroller.HandleAction(c.action);
    ASSERT_EQ(scroller.GetOrientation(), c.orientation);
    EXPECT_EQ(view.heard, c.heard);

    Transform transform;
    fixture.surface->GetTransform(transform, false);
    EXPECT_EQ(transform.MapPoint(logical), c.screen);
    fixture.surface->GetTransform(transform, true);
    EXPECT_EQ(transform.MapPoint(logical), logical);

    Point mapped;
    view.MapPointToAncestor(mapped, true, false, fixture.surface.get(), logical, true);
    EXPECT_EQ(mapped, c.screen);

    view.down = Point{-1, -1};
    (void)platform::SendMessageW(fixture.surface->GetWindowHandle(), platform::WM_LBUTTONDOWN, 0,
                                 platform::MAKELPARAM(c.screen.x, c.screen.y));
    EXPECT_EQ(view.down, logical);
  }
  scroller.Destroy();
  view.Detach();
  group.Detach();
}

}  // namespace
}  // namespace nubrio
