/*
 * Checks what a PagePanel paints and which text areas it reports once Arrange has given it a box.
 * PanelOwner stands in for the window around it: the panel gets its paginator and document state
 * there and asks it for a new layout. Painting is read back pixel by pixel from a test surface.
 */
#include <gtest/gtest.h>

#include "layout/view/PageViewOwner.h"
#include "library/PagePanel.h"
#include "library/ReaderSettings.h"
#include "tests/gui/SurfaceFixture.h"
#include "layout/flow/Paginator.h"

namespace nubrio {
namespace {

// A page view owner over a paginator, or over nothing.
class PanelOwner final : public PageViewOwner {
 public:
  // The paginator may be null and is not owned; it must outlive this object.
  explicit PanelOwner(Paginator* paginator) : m_paginator(paginator) {}

  [[nodiscard]] Paginator* GetPaginator() override { return m_paginator; }
  [[nodiscard]] bool HasDocument() override { return m_paginator != nullptr && hasDocument; }
  [[nodiscard]] std::uint32_t GetDocumentLength() override { return 0; }
  [[nodiscard]] Rect GetPageRect() override { return Rect{}; }
  void ActivateArea(ClickArea& /*area*/, const Point& /*point*/) override {}
  void Invalidate() override {}
  void GoToFirstPage() override {}
  void GoToLastPage() override {}
  void GoTo(std::uint32_t /*mode*/, std::uint32_t /*position*/) override {}
  // Only counted, so a test can tell how often the panel asked for a layout.
  void RelayOut() override { ++relayouts; }

  int relayouts = 0;
  bool hasDocument = true;

 private:
  Paginator* m_paginator;
};

// The box, and only the box (and of it the dirty part), takes the reader's
// background colour; white without settings.
TEST(PagePanel, PaintsItsBoxInTheBackgroundColour) {
  test::SurfaceFixture fixture;
  ReaderSettings settings;
  ConfigColors colors;
  colors.background = test::kGreen;
  settings.SetColors(colors);
  PanelOwner owner(nullptr);
  PagePanel panel(owner, &settings);
  ASSERT_TRUE(panel.SetParent(fixture.surface.get()));
  Rect rest;
  (void)panel.Arrange(rest, Rect{20, 30, 100, 50});
  // The panel takes the whole box and leaves nothing for a neighbour.
  EXPECT_TRUE(rest.IsEmpty());
  EXPECT_EQ(panel.GetContentRect(), (Rect{20, 30, 100, 50}));
  EXPECT_TRUE(panel.GetTextRects().empty());

  // The box spans x 20 to 119 and y 30 to 79; this dirty area ends at 59 both ways. Pixel (61, 40)
  // is therefore inside the box but must stay unpainted.
  const Rect dirty{0, 0, 60, 60};
  panel.Draw(&dirty);
  EXPECT_EQ(fixture.Pixel(20, 30), test::kGreen);
  EXPECT_EQ(fixture.Pixel(59, 59), test::kGreen);
  EXPECT_NE(fixture.Pixel(61, 40), test::kGreen);
  EXPECT_NE(fixture.Pixel(19, 30), test::kGreen);
  panel.Draw(nullptr);
  EXPECT_EQ(fixture.Pixel(119, 79), test::kGreen);
  // Right and bottom edges are exclusive: 20 + 100 = 120 is already outside.
  EXPECT_NE(fixture.Pixel(120, 80), test::kGreen);

  PagePanel plain(owner, nullptr);
  ASSERT_TRUE(plain.SetParent(fixture.surface.get()));
  (void)plain.Arrange(rest, Rect{20, 30, 10, 10});
  plain.Draw(nullptr);
  EXPECT_EQ(fixture.Pixel(25, 35), test::kWhite);
  plain.Detach();
  panel.Detach();
}

// With a layout, the page takes the box and the text lies in its columns;
// without a document there is no text.
TEST(PagePanel, TellsTheColumnsOfALaidOutPage) {
  Paginator paginator;
  PanelOwner owner(&paginator);
  PagePanel panel(owner, nullptr);
  panel.SetFlags(3);
  panel.SetValue(7);
  Rect rest;
  (void)panel.Arrange(rest, Rect{0, 0, 200, 100});
  EXPECT_EQ(paginator.Geometry().GetPageRect(), (Rect{0, 0, 200, 100}));
  // One Arrange asks for exactly one layout.
  EXPECT_EQ(owner.relayouts, 1);
  paginator.SetColumnCount(2);
  const std::vector<Rect> rects = panel.GetTextRects();
  ASSERT_EQ(rects.size(), 2u);
  // Columns run from left to right and do not overlap.
  EXPECT_LE(rects[0].x + rects[0].width, rects[1].x);
  EXPECT_EQ(rects[0], paginator.Geometry().GetColumnRect(0));
  EXPECT_EQ(rects[1], paginator.Geometry().GetColumnRect(1));
  // The paginator still has its two columns, but without a document the panel reports none of
  // them.
  owner.hasDocument = false;
  EXPECT_TRUE(panel.GetTextRects().empty());
  EXPECT_EQ(panel.GetFlags(), 3u);
  EXPECT_EQ(panel.GetValue(), 7u);
  EXPECT_EQ(panel.GetPageView().GetParent(), static_cast<ContainerView*>(&panel));
}

}  // namespace
}  // namespace nubrio
