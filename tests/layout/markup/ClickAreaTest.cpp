/*
 * Checks that click areas are hit according to their shape, that two areas can be reduced to what
 * just one of them covers, and that a list of areas leads from a point to a link target. An area
 * gets its shape from a setter and then answers questions about hits, bounds and rectangles; a
 * polygon needs two steps, attaching the points and then SetPolygon. The difference is written
 * into a third area and compared rectangle by rectangle, so order matters. Targets are reference
 * counted and compared by identity, not by their text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "layout/markup/ClickArea.h"

namespace nubrio::test {
namespace {

std::unique_ptr<RectList> Rects(std::initializer_list<Rect> rects) {
  auto list = std::make_unique<RectList>(4);
  for (const Rect& rect : rects) {
    (void)list->Append(rect);
  }
  return list;
}

TEST(ClickArea, HitTestsByShape) {
  ClickArea rect;
  rect.SetRect(Rect{10, 10, 20, 10});
  EXPECT_TRUE(rect.HitTest(Point{10, 15}, 0));
  // The right edge is exclusive: 10 + 20 = 30 is already outside. With a tolerance of 2, even 31
  // is a hit.
  EXPECT_FALSE(rect.HitTest(Point{30, 15}, 0));
  EXPECT_TRUE(rect.HitTest(Point{31, 15}, 2));
  // The end point is the last one inside: 10 + 20 - 1 = 29 and 10 + 10 - 1 = 19.
  EXPECT_EQ(rect.GetEndPoint(), (Point{29, 19}));

  ClickArea triangle;
  auto points = std::make_unique<PointList>(3);
  for (Point p : {Point{0, 0}, Point{10, 0}, Point{0, 10}}) {
    (void)points->Append(p);
  }
  triangle.AttachPoints(std::move(points));
  ASSERT_TRUE(triangle.SetPolygon());
  // The slanted side runs where x + y = 10, so (2, 2) is inside and (8, 8), though within the
  // bounding square, is not.
  EXPECT_TRUE(triangle.HitTest(Point{2, 2}, 0));
  EXPECT_FALSE(triangle.HitTest(Point{8, 8}, 0));
  // For a polygon this is the point it starts from, not the last one appended, (0, 10).
  EXPECT_EQ(triangle.GetEndPoint(), (Point{0, 0}));

  // A polygon of no point is refused and leaves the area empty.
  ClickArea none;
  none.AttachPoints(std::make_unique<PointList>(3));
  EXPECT_FALSE(none.SetPolygon());
  EXPECT_TRUE(none.IsEmpty());

  // Far points and large radii are compared in 64 bits.
  ClickArea circle;
  // The radius squared is 3,600,000,000, more than a signed 32-bit number holds; wrapped to a
  // negative value, it would turn this near point into a miss.
  circle.SetCircle(Point{0, 0}, 60000);
  EXPECT_TRUE(circle.HitTest(Point{5000, 5000}, 0));
  // The clip is wider than the circle, so the miss at 60001 is due to the radius and not to the
  // clip.
  circle.SetClip(Rect{-100000, -100000, 200000, 200000});
  EXPECT_FALSE(circle.HitTest(Point{60001, 0}, 0));
  EXPECT_EQ(circle.GetBounds(), (Rect{-60000, -60000, 120000, 120000}));

  ClickArea list;
  list.SetRectList(Rects({{0, 0, 5, 5}, {20, 20, 5, 5}}));
  EXPECT_TRUE(list.HitTest(Point{22, 22}, 0));
  // The point lies within the common bounds but in neither rectangle; bounds alone do not decide a
  // hit.
  EXPECT_FALSE(list.HitTest(Point{10, 10}, 0));
  EXPECT_EQ(list.CountRects(), 2u);
  EXPECT_EQ(list.GetBounds(), (Rect{0, 0, 25, 25}));
}

TEST(ClickArea, SymmetricDifferenceKeepsWhatOneAreaCovers) {
  struct Case {
    Rect a;
    Rect b;
    std::vector<Rect> expected;
  };
  // In the second case the shared strip from x = 5 to 10 drops out, leaving 0 to 5 and 10 to 15.
  // Equal areas leave nothing, and the result must then report itself empty.
  const Case cases[] = {
      {{0, 0, 10, 4}, {0, 0, 10, 4}, {}},
      {{0, 0, 10, 4}, {5, 0, 10, 4}, {{0, 0, 5, 4}, {10, 0, 5, 4}}},
      {{0, 0, 10, 4}, {20, 0, 5, 4}, {{0, 0, 10, 4}, {20, 0, 5, 4}}},
      {{0, 0, 10, 4}, {0, 8, 10, 4}, {{0, 0, 10, 4}, {0, 8, 10, 4}}},
  };
  for (const Case& c : cases) {
    ClickArea a;
    a.SetRect(c.a);
    ClickArea b;
    b.SetRect(c.b);
    ClickArea result;
    ASSERT_TRUE(ClickArea::SymmetricDifference(a, b, result));
    ASSERT_EQ(result.CountRects(), c.expected.size());
    EXPECT_EQ(result.IsEmpty(), c.expected.empty());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(result.RectAt(static_cast<std::uint32_t>(i)), c.expected[i]);
    }
  }
  ClickArea a;
  a.SetRect(Rect{1, 2, 3, 4});
  ClickArea empty;
  ClickArea copy;
  ASSERT_TRUE(ClickArea::SymmetricDifference(a, empty, copy));
  EXPECT_EQ(copy.GetBounds(), (Rect{1, 2, 3, 4}));
}

TEST(ClickArea, ListsFindTheLastAreaHitElseTheDefault) {
  RefPtr<ClickAreaList> list;
  list.Adopt(new ClickAreaList());
  RefPtr<LinkTarget> first;
  first.Adopt(new LinkTarget(LinkKind::kUrl, StringSlice(u"first"), 0));
  RefPtr<LinkTarget> second;
  second.Adopt(new LinkTarget(LinkKind::kUrl, StringSlice(u"second"), 0));
  RefPtr<LinkTarget> fallback;
  fallback.Adopt(new LinkTarget(LinkKind::kUrl, StringSlice(u"default"), 0));
  list->SetDefaultTarget(fallback.Get());
  for (const RefPtr<LinkTarget>* target : {&first, &second}) {
    ClickArea area;
    area.SetRect(Rect{0, 0, 10, 10});
    area.target = *target;
    ASSERT_TRUE(list->Append(area));
    // Append takes the contents out of the area passed in, so the caller must not go on using it.
    EXPECT_TRUE(area.IsEmpty());
  }
  // Both areas cover the same square, so only the order of appending decides.
  EXPECT_EQ(list->FindTarget(Point{5, 5}), second.Get());
  EXPECT_EQ(list->FindTarget(Point{50, 5}), fallback.Get());
  StringSlice name;
  EXPECT_FALSE(list->At(0).GetAnchorName(name));
}

}  // namespace
}  // namespace nubrio::test
