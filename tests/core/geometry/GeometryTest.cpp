/*
 * Pins down the arithmetic of rectangles, sizes, spans, transforms and colours with small worked
 * numbers. Rectangles and spans are half-open: a start plus a length gives the first position
 * outside. Several operations return a bool and fill an output or change the object itself, and
 * the tests check both, also for failing calls where the result is still defined. The transform
 * test checks rules that hold between multiplying, inverting and mapping, rather than matrix
 * values.
 */
#include <gtest/gtest.h>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "core/geometry/Transform.h"

namespace nubrio {

// Stands in the same namespace as Rect, outside the unnamed one, because GoogleTest finds PrintTo
// through the argument's namespace. Inside the unnamed namespace it would not be found and
// failures would print raw bytes.
void PrintTo(const Rect& r, std::ostream* out) {
  *out << '(' << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
}
void PrintTo(const Point& p, std::ostream* out) { *out << '(' << p.x << ", " << p.y << ')'; }

namespace {

TEST(Rect, ContainmentAndUnion) {
  const Rect r{0, 0, 10, 5};
  EXPECT_TRUE(r.ContainsPoint({0, 0}));
  EXPECT_TRUE(r.ContainsPoint({9, 4}));
  // The right and bottom edges are outside: with width 10 the last column is 9.
  EXPECT_FALSE(r.ContainsPoint({10, 4}));
  EXPECT_FALSE(r.ContainsPoint({9, 5}));
  EXPECT_TRUE(r.ContainsRect(Rect{2, 2, 8, 3}));
  EXPECT_FALSE(r.ContainsRect(Rect{2, 2, 9, 3}));
  // An empty rectangle is contained wherever it lies, even far outside.
  EXPECT_TRUE(r.ContainsRect(Rect{50, 50, 0, 3}));
  EXPECT_FALSE(Rect{}.ContainsRect(Rect{0, 0, 1, 1}));

  // A rectangle without width covers nothing, so the union takes the other one whole and does not
  // stretch to (7, 7).
  Rect zeroWidth{7, 7, 0, 4};
  zeroWidth.UnionWith(Rect{1, 1, 2, 2});
  EXPECT_EQ(zeroWidth, (Rect{1, 1, 2, 2}));
  Rect both{0, 0, 2, 2};
  both.UnionWith(Rect{5, 5, 1, 1});
  EXPECT_EQ(both, (Rect{0, 0, 6, 6}));
  both.UnionWith(Rect{-3, -3, 0, 0});
  EXPECT_EQ(both, (Rect{0, 0, 6, 6}));

  // Adjacent means sharing a complete edge: both have x 0 and width 4, and one starts where the
  // other ends. Shifted by one column, as in the third case, they merely touch.
  EXPECT_TRUE((Rect{0, 0, 4, 2}).IsAdjacent(Rect{0, 2, 4, 3}));
  EXPECT_TRUE((Rect{4, 0, 4, 2}).IsAdjacent(Rect{0, 0, 4, 2}));
  EXPECT_FALSE((Rect{0, 0, 4, 2}).IsAdjacent(Rect{1, 2, 4, 3}));
  Rect unbounded;
  unbounded.SetUnbounded();
  EXPECT_EQ(unbounded, (Rect{-8192, -8192, 16384, 16384}));
}

TEST(Rect, IntersectionsBandsAndSplits) {
  Rect out;
  EXPECT_TRUE((Rect{0, 0, 10, 10}).Intersect(Rect{5, 6, 10, 10}, out));
  EXPECT_EQ(out, (Rect{5, 6, 5, 4}));
  // Rectangles that touch at an edge share no pixel, so this is no intersection.
  EXPECT_FALSE((Rect{0, 0, 10, 10}).Intersect(Rect{10, 0, 5, 5}, out));
  EXPECT_FALSE((Rect{0, 0, 10, 10}).Intersects(Rect{0, 10, 5, 5}));
  EXPECT_TRUE((Rect{0, 0, 10, 10}).Intersects(Rect{9, 9, 5, 5}));

  EXPECT_TRUE((Rect{0, 0, 10, 10}).SubtractBand(Rect{0, 0, 10, 3}, out));
  EXPECT_EQ(out, (Rect{0, 3, 10, 7}));
  // The band covers the full width and rows 8 to 16, so rows 0 to 7 remain.
  EXPECT_TRUE((Rect{0, 0, 10, 10}).SubtractBand(Rect{-5, 8, 30, 9}, out));
  EXPECT_EQ(out, (Rect{0, 0, 10, 8}));
  // A band through the middle would leave two pieces, which a single output rectangle cannot hold.
  EXPECT_FALSE((Rect{0, 0, 10, 10}).SubtractBand(Rect{0, 4, 10, 2}, out));
  EXPECT_TRUE((Rect{0, 0, 10, 10}).SubtractBand(Rect{20, 0, 1, 1}, out));
  EXPECT_EQ(out, (Rect{0, 0, 10, 10}));

  // The side pieces take the full height and the pieces above and below just the hole's width, so
  // nothing overlaps: 20 + 40 + 12 + 8 plus the hole's 20 gives the whole 100.
  const RectSplit split = (Rect{0, 0, 10, 10}).SplitAroundRect(Rect{2, 3, 4, 5});
  EXPECT_EQ(split.left, (Rect{0, 0, 2, 10}));
  EXPECT_EQ(split.right, (Rect{6, 0, 4, 10}));
  EXPECT_EQ(split.above, (Rect{2, 0, 4, 3}));
  EXPECT_EQ(split.below, (Rect{2, 8, 4, 2}));
  const RectSplit flush = (Rect{0, 0, 10, 10}).SplitAroundRect(Rect{0, 0, 10, 4});
  // A piece without area comes back as all zeros, not as a thin rectangle at its place.
  EXPECT_EQ(flush.left, (Rect{0, 0, 0, 0}));
  EXPECT_EQ(flush.above, (Rect{0, 0, 0, 0}));
  EXPECT_EQ(flush.below, (Rect{0, 4, 10, 6}));
}

TEST(Rect, EdgesStripsAndBands) {
  const Rect r{10, 20, 100, 50};
  EXPECT_EQ(r.GetEdgeStrip(RectSide::Top, 5), (Rect{10, 20, 100, 5}));
  EXPECT_EQ(r.GetEdgeStrip(RectSide::Right, 500), (Rect{10, 20, 100, 50}));
  EXPECT_EQ(r.GetEdgeStrip(RectSide::Bottom, 5), (Rect{10, 65, 100, 5}));
  EXPECT_EQ(r.GetEdgeBand(RectSide::Left, 10, 20), (Rect{20, 20, 20, 50}));
  // The band starts 5 outside the bottom edge and is 20 thick, so 15 rows lie inside: 70 - 15 =
  // 55.
  EXPECT_EQ(r.GetEdgeBand(RectSide::Bottom, -5, 20), (Rect{10, 55, 100, 15}));
  EXPECT_EQ(r.GetEdgeBand(RectSide::Right, 90, 20), (Rect{10, 20, 10, 50}));
  EXPECT_EQ(r.CutEdge(RectSide::Top, 5), (Rect{10, 25, 100, 45}));
  EXPECT_EQ(r.CutEdge(RectSide::Left, 5), (Rect{15, 20, 95, 50}));
  EXPECT_EQ(r.CutEdge(RectSide::Right, 5), (Rect{10, 20, 95, 50}));

  // Contents shifted 4 right and 3 up uncover a column on the left and a row at the bottom. The
  // row starts at 14, after the column, so the corner is not covered twice.
  const ExposedAreas down = r.GetExposedAreas(4, -3);
  EXPECT_EQ(down.column, (Rect{10, 20, 4, 50}));
  EXPECT_EQ(down.row, (Rect{14, 67, 96, 3}));
  const ExposedAreas up = r.GetExposedAreas(-4, 3);
  EXPECT_EQ(up.column, (Rect{106, 20, 4, 50}));
  EXPECT_EQ(up.row, (Rect{10, 20, 96, 3}));

  // The corner is the position just past the last pixel: 10 + 100 and 20 + 50.
  EXPECT_EQ(r.GetCorner(RectCorner::BottomRight), (Point{110, 70}));
  Rect moved = r;
  moved.MoveCornerTo(RectCorner::BottomLeft, Point{0, 0});
  EXPECT_EQ(moved, (Rect{0, -50, 100, 50}));
  Rect grown = r;
  grown.GrowBy(2, 3);
  EXPECT_EQ(grown, (Rect{8, 17, 104, 56}));
  grown.ShrinkBy(2, 3);
  EXPECT_EQ(grown, r);
  Rect edges = r;
  // The bottom stays at 70, so the height becomes 40; then the right edge stays at 110, so the
  // width becomes 110 before 10 is taken off.
  edges.SetTopKeepBottom(30);
  edges.SetLeftKeepRight(0);
  edges.AddToWidth(-10);
  edges.AddToHeight(1);
  EXPECT_EQ(edges, (Rect{0, 30, 100, 41}));
  Rect centred{0, 0, 5, 5};
  // A size of 5 has no exact middle, and the flag chooses the rounding: false gives 10 - 2 = 8,
  // true gives 10 - 3 = 7.
  centred.CenterHorizontallyOn(10, false);
  centred.CenterVerticallyOn(10, true);
  EXPECT_EQ(centred, (Rect{8, 7, 5, 5}));
}

TEST(Rect, PlacementWithinBounds) {
  const Rect screen{0, 0, 240, 320};
  Rect popup{0, 0, 100, 50};
  EXPECT_TRUE(popup.KeepInside(screen));
  // The right edge would be 300 and the bottom 350, so the popup slides back to 240 - 100 and 320
  // - 50.
  popup = Rect{200, 300, 100, 50};
  EXPECT_TRUE(popup.KeepInside(screen));
  EXPECT_EQ(popup, (Rect{140, 270, 100, 50}));
  popup = Rect{0, 0, 300, 50};
  EXPECT_FALSE(popup.KeepInside(screen));
  EXPECT_EQ(popup.x, 0);

  // Below the anchor when there is room; above it near the bottom.
  Rect menu{0, 0, 80, 60};
  menu.PlaceNearRect(screen, Rect{10, 10, 50, 20});
  EXPECT_EQ(menu, (Rect{10, 30, 80, 60}));
  // Below the anchor the menu would end at 310 + 60 = 370, past 320, so it goes to 290 - 60.
  menu.PlaceNearRect(screen, Rect{10, 290, 50, 20});
  EXPECT_EQ(menu, (Rect{10, 230, 80, 60}));

  Rect tip;
  EXPECT_TRUE(tip.PlaceAtCornerWithin(RectCorner::TopLeft, Point{200, 10}, Size{100, 20}, screen));
  EXPECT_EQ(tip, (Rect{140, 10, 100, 20}));
  // Failure still gives a usable rectangle: the width is cut to the screen's 240, and false tells
  // the caller that the wanted size did not fit.
  EXPECT_FALSE(tip.PlaceAtCornerWithin(RectCorner::TopLeft, Point{5, 10}, Size{400, 20}, screen));
  EXPECT_EQ(tip, (Rect{0, 10, 240, 20}));
  EXPECT_FALSE(tip.PlaceAtCornerWithin(RectCorner::TopLeft, Point{5, 10}, Size{400, 400}, screen));
  EXPECT_EQ(tip, screen);
}

TEST(SizeAndSpan, Operations) {
  Size picture{200, 100};
  picture.ShrinkToFit(Size{100, 100}, true);
  EXPECT_EQ(picture, (Size{100, 50}));
  // The height is the tighter limit: 400 shrinks to 100, a quarter, so the width becomes 25.
  picture = Size{100, 400};
  picture.ShrinkToFit(Size{100, 100}, true);
  EXPECT_EQ(picture, (Size{25, 100}));
  picture = Size{400, 300};
  picture.ShrinkToFit(Size{100, 100}, true);
  EXPECT_EQ(picture, (Size{100, 75}));
  picture = Size{400, 300};
  picture.ShrinkToFit(Size{100, 100}, false);
  EXPECT_EQ(picture, (Size{100, 100}));
  // Already fits, and is not enlarged to fill the space.
  picture = Size{50, 60};
  picture.ShrinkToFit(Size{100, 100}, true);
  EXPECT_EQ(picture, (Size{50, 60}));
  // Orientation numbers do not count quarter turns: 3 keeps width and height, as a half turn does,
  // while 1 swaps them.
  picture.SwapForOrientation(3);
  EXPECT_EQ(picture, (Size{50, 60}));
  picture.SwapForOrientation(1);
  EXPECT_EQ(picture, (Size{60, 50}));

  // A negative length runs backwards from 10, so the same stretch starts at 6.
  EXPECT_EQ((Span{10, -4}).Normalized(), (Span{6, 4}));
  EXPECT_TRUE((Span{3, 0}).IsInside(Span{10, 2}));
  EXPECT_TRUE((Span{10, 2}).IsInside(Span{10, 2}));
  EXPECT_FALSE((Span{10, 3}).IsInside(Span{10, 2}));
  EXPECT_TRUE((Span{10, 2}).ContainsValue(11));
  EXPECT_FALSE((Span{10, 2}).ContainsValue(12));
  Span overlap;
  EXPECT_TRUE((Span{0, 10}).Intersect(Span{5, 10}, overlap));
  EXPECT_EQ(overlap, (Span{5, 5}));
  EXPECT_FALSE((Span{0, 5}).Intersect(Span{8, 10}, overlap));
  // The output is written even without an overlap: the later start, with length 0.
  EXPECT_EQ(overlap, (Span{8, 0}));
}

TEST(Transform, QuarterTurnIdentities) {
  Transform turn;
  turn.SetQuarterTurn(1);
  EXPECT_EQ(turn.MapPoint({1, 0}), (Point{0, 1}));
  EXPECT_EQ(turn.MapPoint({0, 1}), (Point{-1, 0}));
  EXPECT_EQ(turn.Invert().MapPoint({0, 1}), (Point{1, 0}));
  EXPECT_EQ(turn.Invert().MapPoint({-1, 0}), (Point{0, 1}));

  Transform half;
  half.SetQuarterTurn(3);
  // Pixels are mapped, not edges: columns 0 to 9 land on -9 to 0, so the left side is -9 and not
  // -10.
  EXPECT_EQ(half.MapRect(Rect{0, 0, 10, 5}), (Rect{-9, -4, 10, 5}));

  const Rect sample{3, -7, 11, 4};
  for (std::uint32_t n : {0u, 1u, 2u, 3u, 255u}) {
    SCOPED_TRACE(n);
    Transform t;
    t.SetQuarterTurn(n);
    Transform shift;
    shift.SetTranslation(Point{5, -9});
    // The left factor is applied first: turn, then shift, as the check against two separate
    // MapPoint calls confirms.
    const Transform placed = Transform::Multiply(t, shift);
    EXPECT_EQ(Transform::Multiply(placed, placed.Invert()), Transform{});
    EXPECT_EQ(placed.Invert().MapRect(placed.MapRect(sample)), sample);
    EXPECT_EQ(placed.MapPoint({1, 2}), shift.MapPoint(t.MapPoint({1, 2})));
    // The turn number read back undoes the turn.
    Transform undo;
    undo.SetQuarterTurn(t.GetQuarterTurn());
    EXPECT_EQ(Transform::Multiply(t, undo), Transform{});
  }
  Transform twice = Transform::Multiply(turn, turn);
  // Two quarter turns equal turn number 3, so the number is a code and not a count.
  EXPECT_EQ(twice, half);
  Transform kept = turn;
  // An unknown turn number leaves the transform as it was.
  kept.SetQuarterTurn(7);
  EXPECT_EQ(kept, turn);
  EXPECT_EQ(turn.MapVector({2, 0}), (Point{0, 2}));
}

TEST(RgbColor, BlendAndCompare) {
  RgbColor white;
  white.Set(255, 255, 255);
  RgbColor red;
  red.Set(200, 0, 100);
  // One part red to three parts white, with the division rounding down: 965 / 4 gives 241.
  const RgbColor mixed = BlendColours(red, white, 1, 4);
  std::uint8_t r = 0, g = 0, b = 0;
  mixed.Get(r, g, b);
  EXPECT_EQ(r, (200 + 255 * 3) / 4);
  EXPECT_EQ(g, 255 * 3 / 4);
  EXPECT_EQ(b, (100 + 255 * 3) / 4);
  // A zero total must not be divided by, and a share above the total counts as all of it; both
  // give the first colour.
  EXPECT_EQ(BlendColours(red, white, 1, 0), red);
  EXPECT_EQ(BlendColours(red, white, 9, 4), red);
  RgbColor none;
  none.SetNone();
  EXPECT_TRUE(none.IsNone());
  EXPECT_FALSE(white.IsNone());
  const std::uint8_t a[3] = {1, 2, 3};
  const std::uint8_t c[3] = {1, 2, 4};
  EXPECT_LT(CompareColourBytes(a, c), 0);
  EXPECT_EQ(CompareColourBytes(a, a), 0);
}

}  // namespace
}  // namespace nubrio
