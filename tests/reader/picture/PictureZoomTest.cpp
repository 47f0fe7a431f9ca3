/*
 * Checks the zoom and pan arithmetic of a picture in a view, with no screen involved. Zoom is in
 * 256ths, so 256 is 1:1, and sizes are set before any step. Zooming, whether by steps or by the
 * pointer, changes the shown size, and the offset is then kept so that the picture is centred
 * where it is smaller than the view and covers it where larger.
 */
#include <gtest/gtest.h>

#include <vector>

#include "reader/picture/PictureZoom.h"

namespace nubrio {
namespace {

// The picture starts at 1:1 even when it is larger than the view; fitting has to be asked for.
PictureZoom Model(std::int32_t pw, std::int32_t ph, std::int32_t vw, std::int32_t vh) {
  PictureZoom zoom;
  zoom.SetPictureSize(pw, ph);
  zoom.SetViewSize(vw, vh);
  return zoom;
}

TEST(PictureZoom, StepsInFromOneToOneStopBeforeTheCeiling) {
  PictureZoom zoom = Model(100, 100, 50, 50);
  std::vector<std::int32_t> zooms;
  while (zoom.CanZoomIn()) {
    zoom.ZoomInAtCentre();
    zooms.push_back(zoom.GetZoom());
  }
  ASSERT_GE(zooms.size(), 3u);
  // A step in multiplies by 307 / 256 and cuts down: 256, 307, 368 (from 368.2), 441 (from 441.3).
  EXPECT_EQ(zooms[0], 307);
  EXPECT_EQ(zooms[1], 368);
  EXPECT_EQ(zooms[2], 441);
  EXPECT_LT(zooms.back(), PictureZoom::kMaxZoom);
  // Stepping ends because the next step would reach the ceiling; the zoom is not clamped to the
  // ceiling itself.
  EXPECT_GE(zooms.back() * 307 / 256, PictureZoom::kMaxZoom);
  // A step past the ceiling changes nothing.
  const std::int32_t last = zoom.GetZoom();
  const Size shown = zoom.GetShownSize();
  zoom.ZoomInAtCentre();
  EXPECT_EQ(zoom.GetZoom(), last);
  EXPECT_EQ(zoom.GetShownSize(), shown);
}

TEST(PictureZoom, StepsNearOneToOneSnapAndZoomingOutStopsAtFit) {
  PictureZoom zoom = Model(1000, 1000, 200, 200);
  zoom.ZoomOutAtCentre();
  EXPECT_EQ(zoom.GetZoom(), 204);
  zoom.ZoomInAtCentre();  // 244 lies in the snapping band
  EXPECT_EQ(zoom.GetZoom(), 256);
  EXPECT_EQ(zoom.GetShownSize(), (Size{1000, 1000}));
  // Far more steps than needed: at about four fifths each, fewer than ten go from 256 to the fit,
  // and the rest must change nothing.
  for (int i = 0; i < 20; ++i) {
    zoom.ZoomOutAtCentre();
  }
  EXPECT_EQ(zoom.GetZoom(), 51);  // fit: 200 × 256 / 1000
  // At the fit the shown size is the view's own 200; 1000 * 51 / 256 would fall short at 199.
  EXPECT_EQ(zoom.GetShownSize(), (Size{200, 200}));
  EXPECT_FALSE(zoom.CanScroll());
  EXPECT_FALSE(zoom.CanZoomOut());
}

TEST(PictureZoom, SmallPictureIsCentredAndCannotPan) {
  PictureZoom zoom = Model(100, 80, 240, 294);
  // Half the free space on each side: (240 - 100) / 2 = 70 and (294 - 80) / 2 = 107.
  EXPECT_EQ(zoom.GetOffset(), (Point{70, 107}));
  EXPECT_FALSE(zoom.CanScroll());
  zoom.PointerDown(Point{10, 10});
  zoom.Drag(Point{100, 100});
  EXPECT_EQ(zoom.GetOffset(), (Point{70, 107}));
  // Zooming out of a picture that fits at 1:1 comes back to 1:1.
  zoom.ZoomOutAtCentre();
  EXPECT_EQ(zoom.GetZoom(), 256);
}

TEST(PictureZoom, PanDoublesThePointerAndKeepsTheViewCovered) {
  PictureZoom zoom = Model(600, 400, 240, 294);
  zoom.PointerDown(Point{100, 100});
  zoom.Drag(Point{80, 90});
  // The pointer went 20 left and 10 up, and the picture moves twice that.
  EXPECT_EQ(zoom.GetOffset(), (Point{-40, -20}));
  zoom.Drag(Point{-1000, -1000});
  // The furthest offset is view less picture: 240 - 600 = -360 and 294 - 400 = -106.
  EXPECT_EQ(zoom.GetOffset(), (Point{-360, -106}));
  zoom.Drag(Point{5000, 5000});
  EXPECT_EQ(zoom.GetOffset(), (Point{0, 0}));
}

TEST(PictureZoom, ZeroAndHugeSizesStayDefined) {
  const Size sizes[] = {{0, 0}, {0, 400}, {600, 0}, {65535, 65535}, {1, 65535}};
  for (const Size& picture : sizes) {
    for (const Size& view : sizes) {
      PictureZoom zoom = Model(picture.width, picture.height, view.width, view.height);
      zoom.ZoomToFit();
      zoom.ZoomToWidth();
      zoom.ZoomInAtCentre();
      zoom.ZoomOutAtCentre();
      zoom.PointerDown(Point{1, 1});
      zoom.Drag(Point{-30000, 30000});
      const Size& shown = zoom.GetShownSize();
      // Only a picture wider than the view must cover it; a narrower one is centred and may have a
      // positive offset.
      if (shown.width > view.width) {
        EXPECT_LE(zoom.GetOffset().x, 0);
        EXPECT_GE(std::int64_t{zoom.GetOffset().x} + shown.width, view.width);
      }
      EXPECT_GE(shown.width, 0);
      EXPECT_GE(shown.height, 0);
    }
  }
}

TEST(PictureZoom, PointerZoomModesZoomAboutThePoint) {
  PictureZoom zoom = Model(600, 400, 240, 320);
  zoom.SetMode(PictureZoom::PointerMode::kZoomOut);
  zoom.PointerDown(Point{0, 0});
  // In the zoom modes the press itself zooms, with no drag needed.
  EXPECT_EQ(zoom.GetZoom(), 204);
  zoom.SetMode(PictureZoom::PointerMode::kZoomIn);
  zoom.PointerDown(Point{0, 0});
  // 204 steps to 244, which snaps to 256, so one press out and one in return to 1:1.
  EXPECT_EQ(zoom.GetZoom(), 256);
  EXPECT_EQ(zoom.ViewToPicture(Point{0, 0}), (Point{0, 0}));
}

}  // namespace
}  // namespace nubrio
