/*
 * Opens, closes and taps PopupView objects on a fixture surface whose pixels can be read back. A
 * red background view fills the surface and counts its draws, downs and ups, so a test sees both
 * what a popup leaves on the screen and which taps get past it. Each popup is given its content
 * and placed before it is opened, and a tap is followed by RunUntilIdle before its effect is
 * checked. Content views on the stack are detached by hand unless the popup or host above them
 * dies first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/view/KeyEvent.h"
#include "gui/view/PopupView.h"
#include "gui/view/PopupViewHost.h"
#include "tests/gui/SurfaceFixture.h"

namespace nubrio {
namespace {

using test::FillView;
using test::kBlue;
using test::kGreen;
using test::kRed;

class Popups : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(background.SetParent(fixture.surface.get()));
    fixture.surface->Invalidate(nullptr);
    // Runs the first paint to its end, so background.draws is already 1 when a test begins. A
    // later check for 1 then proves that nothing repainted the background.
    fixture.backend.RunUntilIdle();
  }
  void TearDown() override { background.Detach(); }

  // Declared before background, so the surface is destroyed after the view that is attached to it.
  test::SurfaceFixture fixture;
  FillView background{Rect{0, 0, 240, 320}, RgbColor{test::kRed}};
};

// The two popups overlap from 30 to 50 on both axes: (35, 35) lies in both, (20, 20) only in the
// first. If the second saved the screen while the first was still open, closing it would put blue
// back at (35, 35); red there proves the order.
TEST_F(Popups, ASecondPopupClosesTheFirstBeforeItSavesTheScreen) {
  PopupView first(fixture.surface.get(), false, false);
  FillView firstContent(Rect{10, 10, 40, 40}, RgbColor{kBlue});
  ASSERT_TRUE(firstContent.SetParent(&first));
  first.PlaceAt(Rect{10, 10, 40, 40}, fixture.surface.get(), true);
  PopupView second(fixture.surface.get(), false, false);
  FillView secondContent(Rect{30, 30, 40, 40}, RgbColor{kGreen});
  ASSERT_TRUE(secondContent.SetParent(&second));
  second.PlaceAt(Rect{30, 30, 40, 40}, fixture.surface.get(), true);

  EXPECT_TRUE(first.SetOpen(true));
  EXPECT_EQ(fixture.Pixel(35, 35), kBlue);
  EXPECT_TRUE(second.SetOpen(true));
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(fixture.Pixel(20, 20), kRed);
  EXPECT_EQ(fixture.Pixel(35, 35), kGreen);
  EXPECT_TRUE(second.SetOpen(false));
  // Put back from the screen it saved, without a repaint.
  EXPECT_EQ(fixture.Pixel(35, 35), kRed);
  EXPECT_EQ(background.draws, 1);
  // Closing a popup that is already closed succeeds as well, and a closed popup covers nothing and
  // accepts no pointer, even at a point inside its placed rectangle.
  EXPECT_TRUE(second.SetOpen(false));
  EXPECT_FALSE(second.Intersects(Rect{0, 0, 240, 320}));
  EXPECT_FALSE(second.AcceptsPointer(Point{35, 35}));
  firstContent.Detach();
  secondContent.Detach();
}

TEST_F(Popups, ATapOutsideEveryChildClosesAndDeletesAndGoesNowhereElse) {
  // Made with new because this popup deletes itself when it closes; a popup on the stack must not
  // be built with these flags.
  auto* popup = new PopupView(fixture.surface.get(), true, false);
  FillView content(Rect{10, 10, 20, 20}, RgbColor{kBlue});
  ASSERT_TRUE(content.SetParent(popup));
  popup->PlaceAt(Rect{10, 10, 20, 20}, fixture.surface.get(), true);
  // Taken while the popup is alive, since afterwards the pointer may no longer be used to ask.
  LifetimeGuard guard(&popup->Lifetime());
  popup->SetOpen(true);
  fixture.backend.Tap(100, 200);
  fixture.backend.RunUntilIdle();
  EXPECT_FALSE(guard.IsAlive());
  // Neither half of the tap reaches the view below.
  EXPECT_EQ(background.downs, 0);
  EXPECT_EQ(background.ups, 0);
  EXPECT_EQ(content.downs, 0);
  // The dying popup has let its child go, so content needs no Detach here.
  EXPECT_EQ(content.GetParent(), nullptr);
}

TEST_F(Popups, APopupClosedByAChildsTapLetsLaterTapsThrough) {
  PopupView popup(fixture.surface.get(), false, false);
  FillView closer(Rect{10, 10, 20, 20}, RgbColor{kBlue});
  ASSERT_TRUE(closer.SetParent(&popup));
  popup.PlaceAt(Rect{10, 10, 20, 20}, fixture.surface.get(), true);
  // Closes the popup from inside the up handler, while the tap is still being delivered. The
  // capture must be given up at that point, or the next tap at (100, 200) would not reach the
  // background.
  closer.onUp = [&] { popup.SetOpen(false); };
  popup.SetOpen(true);
  fixture.backend.Tap(15, 15);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(closer.ups, 1);
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_FALSE(popup.HasCapture());
  fixture.backend.Tap(100, 200);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(background.downs, 1);
  closer.Detach();
}

TEST_F(Popups, AModalPopupTakesTheFocusAwayAndTheWindowGivesItBack) {
  std::vector<std::string> log;
  test::LogView field(log, "F", Rect{});
  ASSERT_TRUE(field.SetParent(fixture.surface.get()));
  field.SetFocus();
  PopupView popup(fixture.surface.get(), false, false);
  popup.PlaceAt(Rect{0, 0, 10, 10}, fixture.surface.get(), true);
  popup.SetOpen(true);
  EXPECT_FALSE(field.HasFocus());
  popup.SetOpen(false);
  // The test makes this call in the window's place; passing null leaves the choice to the focus
  // the surface remembers, which is field.
  fixture.surface->RestoreFocus(nullptr);
  EXPECT_TRUE(field.HasFocus());
  field.Detach();
}

// A view of the popup that took the focus lets it go when the popup
// closes: the view that had it before takes the keys again.
TEST_F(Popups, TheFocusInsideAClosingPopupGoesBackToTheViewBefore) {
  std::vector<std::string> log;
  test::LogView field(log, "F", Rect{});
  ASSERT_TRUE(field.SetParent(fixture.surface.get()));
  field.SetFocus();
  PopupView popup(fixture.surface.get(), false, false);
  test::LogView inside(log, "P", Rect{0, 0, 10, 10});
  ASSERT_TRUE(inside.SetParent(&popup));
  popup.PlaceAt(Rect{0, 0, 10, 10}, fixture.surface.get(), true);
  popup.SetOpen(true);
  inside.SetFocus();
  ASSERT_TRUE(inside.HasFocus());
  popup.SetOpen(false);
  EXPECT_FALSE(inside.HasFocus());
  EXPECT_TRUE(field.HasFocus());
  // Drops the entries logged by the focus changes, so that the key's single entry is all that is
  // compared.
  log.clear();
  (void)fixture.surface->HandleKey(KeyEvent{});
  EXPECT_EQ(log, std::vector<std::string>{"F key"});
  inside.Detach();
  field.Detach();
}

// The test never gives outside a parent itself: the host shows it through its own popup. A tap at
// (55, 55), within 50 to 60, reaches the view and leaves the popup open, and destroying the host
// releases the view without a Detach.
TEST_F(Popups, TheHostsForwarderShowsAViewFromOutsideTheTree) {
  FillView outside(Rect{50, 50, 10, 10}, RgbColor{kGreen});
  std::unique_ptr<PopupViewHost> host = PopupViewHost::Create(fixture.surface.get(), outside);
  ASSERT_NE(host, nullptr);
  host->Popup().PlaceAt(Rect{50, 50, 10, 10}, fixture.surface.get(), true);
  host->Popup().SetOpen(true);
  EXPECT_EQ(outside.draws, 1);
  fixture.backend.Tap(55, 55);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(outside.downs, 1);
  EXPECT_TRUE(host->Popup().IsOpen());
  host.reset();
  EXPECT_EQ(outside.GetParent(), nullptr);
}

}  // namespace
}  // namespace nubrio
