/*
 * Checks shapes, lines, clipping, object lifetimes and device capabilities by their visible
 * results. Most drawing tests paint on a small white Canvas and compare its rows as text, where
 * '?' stands for a colour other than black or white. The capability tests start a headless backend
 * instead and ask the screen context what it reports.
 */
#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Paint.h"
#include "tests/platform/gdi/Canvas.h"

namespace nubrio::platform {
namespace {

using Rows = std::vector<std::string>;
using test::Canvas;

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Canvas canvas(6, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.Dc(), red);
  // The right and bottom edges are left out: 1, 1, 5, 4 covers columns 1 to 4 and rows 1 to 3.
  ASSERT_TRUE(Rectangle(canvas.Dc(), 1, 1, 5, 4));
  EXPECT_EQ(canvas.Rows(), (Rows{"......", ".####.", ".#??#.", ".####.", "......"}));
  EXPECT_EQ(canvas.At(2, 2), RGB(255, 0, 0));
  // The context lets go of the brush first, so that the deletion takes effect at once.
  SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Shapes, WithoutAPenTheFillIsOnePixelSmaller) {
  Canvas canvas(5, 4);
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
  // With a pen this would cover columns and rows 1 to 3; without one it ends at 2.
  Rectangle(canvas.Dc(), 1, 1, 4, 4);
  EXPECT_EQ(canvas.Rows(), (Rows{".....", ".##..", ".##..", "....."}));
}

TEST(Shapes, NotModeInvertsOutlineAndInsideOnce) {
  Canvas canvas(5, 5);
  SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
  SetROP2(canvas.Dc(), R2_NOT);
  // Each pixel of one rectangle must flip exactly once. The squares overlap in rows and columns 1
  // to 3, where two flips give white again, and the parts covered once stay black.
  Rectangle(canvas.Dc(), 0, 0, 4, 4);
  Rectangle(canvas.Dc(), 1, 1, 5, 5);
  EXPECT_EQ(canvas.Rows(), (Rows{"####.", "#...#", "#...#", "#...#", ".####"}));
}

TEST(Shapes, EllipseIsSymmetricAndClosed) {
  Canvas canvas(9, 7);
  SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
  Ellipse(canvas.Dc(), 0, 0, 9, 7);
  Rows rows = canvas.Rows();
  EXPECT_EQ(rows, (Rows{"..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#", ".#.....#.", "..#####.."}));
}

TEST(Shapes, RoundRectRoundsOnlyItsCorners) {
  Canvas canvas(10, 8);
  SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
  // Corners 4 wide and 4 high have a radius of 2, which here costs just the one pixel at each
  // corner.
  RoundRect(canvas.Dc(), 0, 0, 10, 8, 4, 4);
  Rows rows = canvas.Rows();
  EXPECT_EQ(rows[0], ".########.");
  EXPECT_EQ(rows[4], "##########");
  EXPECT_EQ(rows[7], ".########.");
}

TEST(Shapes, FillRectTakesSystemColourBrushesAndIgnoresTheMixMode) {
  Canvas canvas(4, 2);
  SetROP2(canvas.Dc(), R2_NOT);
  RECT left{0, 0, 2, 2};
  // A system colour index plus one stands in for a brush handle; the one added keeps index 0 apart
  // from a null handle. Had the mix mode counted, white would have turned black here.
  FillRect(canvas.Dc(), &left, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(canvas.At(2, 1), RGB(255, 255, 255));
}

TEST(Lines, PolylineLeavesOutItsLastPoint) {
  Canvas canvas(6, 4);
  POINT line[] = {{0, 0}, {4, 0}, {4, 3}};
  // The corner at (4, 0) belongs to both segments and is drawn; only the very last point, (4, 3),
  // is left out.
  Polyline(canvas.Dc(), line, 3);
  EXPECT_EQ(canvas.Rows(), (Rows{"#####.", "....#.", "....#.", "......"}));
  POINT diagonal[] = {{0, 3}, {3, 0}};
  Polyline(canvas.Dc(), diagonal, 2);
  // The diagonal's own end, (3, 0), cannot be checked, as the first line already made it black.
  EXPECT_EQ(canvas.At(0, 3), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(2, 1), RGB(0, 0, 0));
}

TEST(Lines, APolylineOfOnePointDrawsThatPoint) {
  Canvas canvas(3, 3);
  // Every segment has length zero, so leaving out the last point would leave nothing at all, yet
  // one pixel is expected.
  POINT box[] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
  Polyline(canvas.Dc(), box, 5);
  EXPECT_EQ(canvas.Rows(), (Rows{"...", ".#.", "..."}));
}

TEST(Lines, HugeCoordinatesCostOnlyTheVisiblePart) {
  Canvas canvas(4, 4);
  // Stepping along this line pixel by pixel would take two billion steps for the four that show.
  POINT far[] = {{-1000000000, 2}, {1000000000, 2}};
  Polyline(canvas.Dc(), far, 2);
  EXPECT_EQ(canvas.At(3, 2), RGB(0, 0, 0));
  SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
  // The radius is 1,000,000,000 and its square 10^18, far beyond 32 bits.
  Ellipse(canvas.Dc(), -1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
}

TEST(Lines, SetPixelAnswersTheColourStoredAndInvalidOutside) {
  Canvas canvas(2, 2);
  EXPECT_EQ(SetPixel(canvas.Dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(SetPixel(canvas.Dc(), 2, 1, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.Dc(), -1, 0), CLR_INVALID);
}

TEST(Clipping, IntersectClipRectAndViewportOrigin) {
  Canvas canvas(6, 3);
  SetViewportOrgEx(canvas.Dc(), 1, 0, nullptr);
  // The clip is given in logical units, so with the origin at 1 it covers device columns 1 to 3.
  EXPECT_EQ(IntersectClipRect(canvas.Dc(), 0, 0, 3, 3), SIMPLEREGION);
  RECT all{-10, -10, 10, 10};
  FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(canvas.Dc(), 3, 0), CLR_INVALID);  // outside the clip
  // Rows reads through GetPixel, which obeys both the clip and the origin, so both are reset
  // before the picture is compared.
  SelectClipRgn(canvas.Dc(), nullptr);
  POINT previous;
  SetViewportOrgEx(canvas.Dc(), 0, 0, &previous);
  EXPECT_EQ(previous.x, 1);
  EXPECT_EQ(canvas.Rows(), (Rows{".###..", ".###..", ".###.."}));
  FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.Rows()[0], "######");
}

TEST(Objects, DeletingASelectedObjectWaitsForItsRelease) {
  Canvas canvas(2, 1);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ old = SelectObject(canvas.Dc(), brush);
  EXPECT_TRUE(DeleteObject(brush));
  RECT all{0, 0, 2, 1};
  // The brush is still the context's and still draws.
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  // Without a pen the shape is one pixel smaller, so 3 by 2 just covers the 2 by 1 canvas.
  Rectangle(canvas.Dc(), 0, 0, 3, 2);
  EXPECT_EQ(canvas.At(0, 0), RGB(9, 9, 9));
  SelectObject(canvas.Dc(), old);
  // Selecting the old brush released this one, and the pending deletion took effect, so the handle
  // no longer draws.
  EXPECT_EQ(FillRect(canvas.Dc(), &all, brush), 0);  // now gone
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_NE(SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH)), nullptr);
}

TEST(Objects, ABitmapIsSelectedIntoOneContextAtATime) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
  HGDIOBJ old = SelectObject(first, bitmap);
  EXPECT_NE(old, nullptr);
  // The refusal leaves the bitmap with the first context; the same call works once that context
  // has its old bitmap back.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  SelectObject(first, old);
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  DeleteDC(second);
  DeleteDC(first);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DeviceCaps, ReportTheConfiguredScreen) {
  // The backend comes before GetDC and outlives the context, as the screen takes its size,
  // resolution and depth from these options.
  HeadlessBackend backend(BackendOptions{480, 640, 192, 16});
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 192);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 480);
  ReleaseDC(nullptr, screen);
}

// The screen is 32 bits unless a depth is asked for; a depth the layer
// does not draw at falls back to 32 as well.
TEST(DeviceCaps, DepthDefaultsTo32AndKeepsTheSelectableOnes) {
  struct Case {
    int asked;
    int reported;
  };
  for (const Case c : {Case{0, 32}, Case{8, 8}, Case{16, 16}, Case{24, 24}, Case{32, 32}, Case{15, 32}}) {
    SCOPED_TRACE(c.asked);
    BackendOptions options;
    // 0 means the field is left untouched, which tests the default and not a request for zero
    // bits.
    if (c.asked != 0) {
      options.bitsPerPixel = c.asked;
    }
    HeadlessBackend backend(options);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.reported);
    ReleaseDC(nullptr, screen);
  }
}

}  // namespace
}  // namespace nubrio::platform
