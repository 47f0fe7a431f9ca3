/*
 * Checks the arithmetic of stacked layouts and of stepping through a list, without a window or
 * surface. The layout tests measure a stack, then position it, and read the result from the
 * rectangles that the items wrap. The stepping test runs three functions over one table of
 * starting points, including no current entry and one past the end.
 */
#include <gtest/gtest.h>

#include "gui/view/ListIndexStepping.h"
#include "gui/view/StackLayout.h"

#include <memory>
#include <vector>

namespace nubrio {
namespace {

// In the case of three items with margin and spacing 1, the height is 4 + 2 + 3, plus two spacings
// and two margins, 13. The second item, aligned 2, sits at the far side, 101 + (9 - 4) = 106, and
// alignment 3 repeats that offset for the third. An empty stack counts its margins across the axis
// only.
TEST(StackLayout, MeasuresAndPlacesItemsAlongTheAxis) {
  struct Case {
    bool vertical;
    std::int32_t margin;
    std::int32_t spacing;
    std::vector<std::pair<Size, std::uint32_t>> items;  // size, alignment
    Size measured;
    std::vector<Point> placed;  // with the origin at (100, 200)
  } cases[] = {
      {true, 2, 3, {}, Size{4, 0}, {}},
      {false, 2, 3, {}, Size{0, 4}, {}},
      {true, 2, 0, {{Size{10, 5}, 0}}, Size{14, 9}, {Point{102, 202}}},
      // A leftover of 5 across centres at 2.
      {true, 0, 1, {{Size{9, 4}, 1}, {Size{4, 2}, 0}}, Size{9, 7}, {Point{100, 200}, Point{102, 205}}},
      {true, 1, 1, {{Size{9, 4}, 2}, {Size{4, 2}, 2}, {Size{3, 3}, 3}}, Size{11, 13},
       {Point{101, 201}, Point{106, 206}, Point{106, 209}}},
      {false, 0, 2, {{Size{5, 6}, 0}, {Size{5, 2}, 0}}, Size{12, 6}, {Point{100, 200}, Point{107, 202}}},
      // Alignment 3 for the first item stays at the margin.
      {true, 3, 0, {{Size{2, 2}, 3}}, Size{8, 8}, {Point{103, 203}}},
  };
  for (const Case& c : cases) {
    StackLayout stack(c.margin, c.spacing, c.vertical);
    std::vector<Rect> rects;
    // The items refer to the rectangles in this vector, so it must not move them while it grows.
    rects.reserve(c.items.size());
    std::vector<std::unique_ptr<StackLayoutItem>> items;
    for (const auto& [size, alignment] : c.items) {
      rects.push_back(Rect{0, 0, size.width, size.height});
      items.push_back(std::make_unique<StackLayoutItem>(rects.back()));
      ASSERT_TRUE(stack.AddItem(items.back().get(), alignment));
    }
    stack.Measure();
    EXPECT_EQ(*stack.GetSize(), c.measured);
    stack.SetPosition(Point{100, 200});
    for (size_t i = 0; i < c.placed.size(); ++i) {
      EXPECT_EQ((Point{rects[i].x, rects[i].y}), c.placed[i]) << "item " << i;
    }
  }
}

TEST(StackLayout, NestedStacksMeasureThemselvesFirst) {
  Rect a{0, 0, 4, 4};
  Rect b{0, 0, 6, 2};
  StackLayoutItem itemA(a);
  StackLayoutItem itemB(b);
  StackLayout row(1, 2, false);
  ASSERT_TRUE(row.AddItem(&itemA, 0));
  ASSERT_TRUE(row.AddItem(&itemB, 0));
  StackLayout column(0, 0, true);
  ASSERT_TRUE(column.AddItem(&row, 1));
  // Only the outer stack is measured here; it has to measure the row itself to get 4 + 2 + 6 plus
  // two margins, 14.
  column.Measure();
  EXPECT_EQ(*column.GetSize(), (Size{14, 6}));
  column.SetPosition(Point{10, 10});
  // Across, b is past the margin, a and the spacing: 10 + 1 + 4 + 2 = 17. Down, alignment 0
  // centres its height of 2 in 4: 10 + 1 + 1 = 12.
  EXPECT_EQ((Point{b.x, b.y}), (Point{17, 12}));
}

// Wrapping goes round but fails for a single entry, which has nowhere to go. Clamping fails at
// either end and leaves next at the current entry. The plain step walks off the list and sets
// pastEnd: from 4 of 5 forward to 5, from 0 backward to no entry.
TEST(ListIndexStepping, TheThreeRules) {
  constexpr std::uint32_t kNone = kNoListIndex;
  enum Rule { kWrap, kClamp, kStep };
  struct Case {
    Rule rule;
    bool forward;
    std::uint32_t current;
    std::uint32_t count;
    bool result;
    std::uint32_t next;
    bool hadCurrent;
    bool pastEnd;
  } cases[] = {
      {kWrap, true, 2, 3, true, 0, true, false},
      {kWrap, false, 0, 3, true, 2, true, false},
      {kWrap, true, kNone, 3, true, 0, false, false},
      {kWrap, true, 0, 1, false, 0, false, false},
      {kClamp, true, 2, 3, false, 2, false, false},
      {kClamp, true, 0, 3, true, 1, true, false},
      {kClamp, false, 0, 3, false, 0, false, false},
      // From no entry, or from past the end, backward goes to the last one.
      {kClamp, false, kNone, 3, true, 2, false, false},
      {kClamp, false, 7, 3, true, 2, true, false},
      {kStep, false, 0, 5, true, kNone, true, true},
      {kStep, false, kNone, 5, true, 4, false, false},
      {kStep, true, 4, 5, true, 5, true, true},
      {kStep, true, kNone, 5, true, 0, false, false},
  };
  for (const Case& c : cases) {
    ListStep step;
    bool result = c.rule == kWrap    ? StepListIndexWrap(c.forward, c.current, c.count, step)
                  : c.rule == kClamp ? StepListIndexClamp(c.forward, c.current, c.count, step)
                                     : StepListIndex(c.forward, c.current, c.count, step);
    // Names the case, since each row of the table fails on the same lines.
    SCOPED_TRACE(::testing::Message() << c.rule << " " << c.forward << " " << c.current << " of " << c.count);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(step.next, c.next);
    EXPECT_EQ(step.hadCurrent, c.hadCurrent);
    EXPECT_EQ(step.pastEnd, c.pastEnd);
  }
  // An empty list must leave the step as it was constructed, with no entry as next.
  ListStep untouched;
  EXPECT_FALSE(StepListIndexWrap(true, 0, 0, untouched));
  EXPECT_FALSE(StepListIndexClamp(true, 0, 0, untouched));
  EXPECT_EQ(untouched.next, kNone);
}

}  // namespace
}  // namespace nubrio
