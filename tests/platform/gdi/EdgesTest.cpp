/*
 * Checks DrawEdge by drawing borders on a small white canvas and comparing single pixels with the
 * system colours. One loop covers both full edges, and the end covers a single side and a missing
 * rectangle.
 */
#include "platform/gdi/Edges.h"

#include <gtest/gtest.h>

#include "platform/gdi/SystemColors.h"
#include "tests/platform/gdi/Canvas.h"

namespace nubrio::platform {
namespace {

using test::Canvas;

// Raised: light above and left, dark below and right, outer line then
// inner; sunken the other way round. BF_ADJUST leaves the inside.
TEST(Edges, RaisedAndSunkenLinesAndTheAdjustedInside) {
  struct Case {
    UINT edge;
    int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  };
  const Case cases[] = {
      {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
      {EDGE_SUNKEN, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  for (const Case& c : cases) {
    // On 8 by 8 pixels the outer line runs along rows and columns 0 and 7, the inner along 1 and
    // 6. The samples at 3 stay clear of the corners, where two colours meet.
    Canvas canvas(8, 8);
    RECT rect{0, 0, 8, 8};
    ASSERT_TRUE(DrawEdge(canvas.Dc(), &rect, c.edge, BF_RECT | BF_ADJUST));
    EXPECT_EQ(canvas.At(0, 3), GetSysColor(c.outerTopLeft));
    EXPECT_EQ(canvas.At(3, 0), GetSysColor(c.outerTopLeft));
    EXPECT_EQ(canvas.At(7, 3), GetSysColor(c.outerBottomRight));
    EXPECT_EQ(canvas.At(3, 7), GetSysColor(c.outerBottomRight));
    EXPECT_EQ(canvas.At(1, 3), GetSysColor(c.innerTopLeft));
    EXPECT_EQ(canvas.At(6, 3), GetSysColor(c.innerBottomRight));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));
    // Two lines on each side shrink the rectangle from 0..8 to 2..6.
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.bottom, 6);
  }
  RECT kept{0, 0, 8, 8};
  Canvas canvas(8, 8);
  // Without BF_ADJUST the rectangle comes back unchanged.
  ASSERT_TRUE(DrawEdge(canvas.Dc(), &kept, EDGE_RAISED, BF_TOP));
  EXPECT_EQ(kept.left, 0);
  EXPECT_EQ(canvas.At(0, 3), RGB(255, 255, 255));  // only the top drawn
  EXPECT_FALSE(DrawEdge(canvas.Dc(), nullptr, EDGE_RAISED, BF_RECT));
}

}  // namespace
}  // namespace nubrio::platform
