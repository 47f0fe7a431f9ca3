#include "pages/pane/TextPaneWindow.h"

#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace nubrio {
namespace {

class TextPaneWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<TextPaneWindow> Make(bool fullWindow, std::u16string_view text) {
    auto window = std::make_unique<TextPaneWindow>(&m_harness.Surface(), nullptr, Rect{0, 0, 240, 320}, fullWindow);
    window->GetPane().SetFont(16, test::kTestFace);
    (void)window->GetPane().AppendRun(StringSlice(text), 0, nullptr);
    return window;
  }

  platform::HeadlessBackend m_backend;
  test::ControlHarness m_harness;
};

// A window opened at a point near an edge moves back inside its bounds;
// one at a point with room stays there.
TEST_F(TextPaneWindowTest, AWindowAtAPointStaysInsideItsBounds) {
  struct Case {
    Point origin;
    bool insideAtOrigin;
  };
  const Case cases[] = {{{10, 20}, true}, {{230, 310}, false}, {{-50, -50}, false}};
  for (const Case& c : cases) {
    auto window = Make(false, u"A word or two");
    window->SetOrigin(c.origin, true);
    const Rect rect = window->ComputeRect();
    EXPECT_GE(rect.x, 0);
    EXPECT_GE(rect.y, 0);
    EXPECT_LE(rect.x + rect.width, 240);
    EXPECT_LE(rect.y + rect.height, 320);
    EXPECT_EQ(rect.x == c.origin.x && rect.y == c.origin.y, c.insideAtOrigin);
  }
}

// Opened, the pane takes the window's rectangle and the focus; closed, the
// screen is as it was.
TEST_F(TextPaneWindowTest, OpeningGivesThePaneTheRectangleAndTheFocus) {
  auto window = Make(false, u"Some text of the pane");
  window->SetOrigin(Point{30, 40}, true);
  ASSERT_TRUE(window->SetWindowOpen(true));
  EXPECT_TRUE(window->IsOpen());
  EXPECT_EQ(window->GetRect().x, 30);
  EXPECT_EQ(window->GetPane().GetRect().x, 30);
  EXPECT_TRUE(window->GetPane().HasFocus());
  window->Draw(nullptr);
  ASSERT_TRUE(window->SetWindowOpen(false));
  EXPECT_FALSE(window->IsOpen());

  auto full = Make(true, u"Anywhere");
  EXPECT_TRUE(full->GetBounds().width > 240);
}

}  // namespace
}  // namespace nubrio
