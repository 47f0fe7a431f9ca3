#include "pages/pane/ResultPopupWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace nubrio {
namespace {

// A centred pane stands in the middle of its client whatever its origin;
// otherwise it stands at the origin, kept inside the client's inset.
TEST(ResultPopupWindow, ACentredPaneStandsInTheMiddleOfItsClient) {
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  const Rect client{20, 40, 240, 320};
  for (const bool centred : {true, false}) {
    ResultPopupWindow pane(&harness.Surface(), nullptr, client);
    pane.SetFont(16, test::kTestFace);
    (void)pane.AppendRun(StringSlice(std::u16string_view(u"Sorry, can't help.")), 0, nullptr);
    pane.SetOrigin(Point{0, 1000});
    pane.SetCentred(centred);
    ASSERT_TRUE(pane.Open());
    const Rect rect = pane.GetRect();
    ASSERT_GT(rect.width, 0);
    if (centred) {
      EXPECT_LE(std::abs((rect.x - client.x) * 2 + rect.width - client.width), 1);
      EXPECT_LE(std::abs((rect.y - client.y) * 2 + rect.height - client.height), 1);
    } else {
      EXPECT_EQ(rect.x, client.x + ResultPopupWindow::kScreenInset);
      EXPECT_EQ(rect.Bottom(), client.Bottom() - ResultPopupWindow::kScreenInset);
    }
    pane.Close();
  }
}

}  // namespace
}  // namespace nubrio
