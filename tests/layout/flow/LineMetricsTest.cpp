/*
 * Checks the arithmetic that places text and objects on a line and lines on a page. Line metrics
 * gather text and items first, and the computing step then yields height and baseline. The other
 * tests cover the position within the page area and the insets that narrow a line.
 */
#include <gtest/gtest.h>

#include "core/geometry/Rect.h"
#include "layout/flow/LineMetrics.h"
#include "layout/style/StyleLength.h"

namespace nubrio::test {
namespace {

struct ItemCase {
  const char* what;
  LineItemMode mode;
  std::int32_t height;
  std::int32_t baseline;  // expected, with text of ascent 13 and descent 3
  std::int32_t lineHeight;
};

// Text is 13 + 3 = 16 high. Centred in 31, it has 15 spare, 7 above and 8 below, so the baseline
// is 7 + 13 = 20. A baseline item stands on the baseline, so the text's descent adds to the
// height: 30 + 3 = 33.
TEST(LineMetrics, ItemsTallerThanTheTextPlaceIt) {
  const ItemCase kCases[] = {
      {"top", LineItemMode::kTop, 30, 13, 30},
      {"bottom", LineItemMode::kBottom, 30, 27, 30},
      {"centred, the odd pixel below", LineItemMode::kCentred, 31, 20, 31},
      {"baseline", LineItemMode::kBaseline, 30, 30, 33},
      {"explicit height", LineItemMode::kExplicit, 40, 25, 40},
  };
  for (const ItemCase& item : kCases) {
    LineMetrics metrics;
    metrics.AddText(13, 3);
    metrics.MarkText(StringSlice(u"word"));
    metrics.AddItem(item.mode, item.height, 0, 0);
    metrics.Compute();
    EXPECT_EQ(metrics.Baseline(), item.baseline) << item.what;
    EXPECT_EQ(metrics.Height(), item.lineHeight) << item.what;
    EXPECT_NE(metrics.Flags() & LineMetrics::kComputed, 0) << item.what;
  }
}

// A no-break space counts as a space too. Without the text flag, neither the text's 16 nor its
// spacing enters the height, and the baseline falls to half the item, 10 / 2 = 5.
TEST(LineMetrics, SpacesAloneMakeNoTextLine) {
  LineMetrics metrics;
  metrics.SetSpacingFactor(4);
  metrics.AddText(13, 3);
  metrics.MarkText(StringSlice(u" \u00A0 "));
  EXPECT_EQ(metrics.Flags() & LineMetrics::kHasText, 0);
  metrics.AddItem(LineItemMode::kExplicit, 10, 0, 0);
  metrics.Compute();
  EXPECT_EQ(metrics.Height(), 10) << "no text height and no spacing";
  EXPECT_EQ(metrics.Baseline(), 5);
}

TEST(LineMetrics, SpacingAndExtraPixels) {
  LineMetrics metrics;
  metrics.SetSpacingFactor(2);
  metrics.AddText(13, 3);
  metrics.MarkText(StringSlice(u"x"));
  // The current flags are passed along so that the text mark set just before is kept.
  metrics.SetFlags(metrics.Flags() | LineMetrics::kExtraAbove | LineMetrics::kExtraBelow);
  metrics.SetSpace(2, 5);
  metrics.Compute();
  // (16 * 2) >> 2 = 8 split 4 and 4; 16 + 8 + 2 + 5 + 1 + 1.
  EXPECT_EQ(metrics.Height(), 33);
  // The baseline counts only the spacing above, 4 + 13; the space of 2 and the extra pixel are
  // reported apart, as 3.
  EXPECT_EQ(metrics.Baseline(), 17);
  EXPECT_EQ(metrics.SpaceAbove(), 3);
  EXPECT_EQ(metrics.SpaceBelow(), 6);
}

TEST(LineMetrics, ResetKeepsThePlacement) {
  LineMetrics metrics;
  metrics.AddItem(LineItemMode::kBottom, 30, 0, 0);
  EXPECT_EQ(metrics.GetPlacement(), LineMetrics::Placement::kBottom);
  metrics.Reset();
  EXPECT_EQ(metrics.GetPlacement(), LineMetrics::Placement::kBottom);
}

TEST(LinePosition, RemainingHeightAndTheFullFlag) {
  LinePosition position;
  position.Init();
  position.SetArea(10, 100, 200, 300);
  position.SetPendingHeights(20, 30);
  EXPECT_EQ(position.Bottom(), 30);
  EXPECT_EQ(position.Remaining(), 270);
  EXPECT_EQ(position.Origin(5), (Point{15, 130}));
  // Advancing starts from the bottom of the pending heights, 30 + 4 = 34, and uses them up, so Y
  // and Bottom then agree.
  position.Advance(4);
  EXPECT_EQ(position.Y(), 34);
  EXPECT_EQ(position.Bottom(), 34);
  position.SetFull();
  EXPECT_EQ(position.Remaining(), 0);
}

TEST(LineInsets, InsetsWiderThanTheWidthBecomeNothing) {
  LinePosition position;
  position.Init();
  position.SetArea(0, 0, 100, 100);
  LineInsets insets;
  const std::uint32_t lengths[3] = {StyleLength::Em(2), StyleLength::Em(1), StyleLength::kPercent | 10};
  // At size 16 the left inset is 32 + 16 = 48 and ten percent of 100 is 10, which leaves 42. Later
  // 80 + 30 exceeds 100, so both insets are dropped.
  EXPECT_EQ(insets.Resolve(lengths, true, 100, 16), 10);
  EXPECT_EQ(insets.Left(), 48);
  EXPECT_EQ(insets.Refresh(position), 42);
  insets.SetInsets(80, 30);
  EXPECT_EQ(insets.Refresh(position), 100);
  EXPECT_EQ(insets.Left(), 0);
  insets.SetFlags(LineInsets::kReserveFour);
  EXPECT_EQ(insets.Available(), 96);
}

}  // namespace
}  // namespace nubrio::test
