#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Win.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

using namespace platform;

TEST(MainWindow, OfTwoHotKeysTheFirstActsAndTheSecondIsIgnored) {
  test::ReaderRun run;
  std::vector<LRESULT> results;
  (void)run.Run({"/restart"}, "", [&](Application& application) {
    HWND window = application.GetWindow();
    LPARAM escape = MAKELPARAM(0, VK_ESCAPE);
    for (int i = 0; i < 3; ++i) {
      results.push_back(SendMessageW(window, WM_HOTKEY, 0, escape));
    }
  });
  EXPECT_EQ(results, (std::vector<LRESULT>{0, 1, 0}));
}

TEST(MainWindow, PrivateMessagesAnswerAsTheyShould) {
  test::ReaderRun run;
  LRESULT nothing = 0;
  LRESULT notify = 0;
  bool scrolling = false;
  (void)run.Run({"/restart"}, "", [&](Application& application) {
    HWND window = application.GetWindow();
    nothing = SendMessageW(window, 0x8009, 0, 0);
    notify = SendMessageW(window, 0x8001, 0, 0);
    SendMessageW(window, 0x8004, 0, 0);
    scrolling = application.GetDocumentWindow()->GetScroller().IsScrolling();
  });
  EXPECT_EQ(nothing, 2);
  EXPECT_EQ(notify, 1);
  // The idle scroller is started by the toggle.
  EXPECT_TRUE(scrolling);
}

TEST(MainWindow, OnlyAReleaseOfAKeyThatWasDownCounts) {
  test::ReaderRun run;
  LRESULT released = -1;
  LRESULT stray = -1;
  (void)run.Run({"/restart"}, "", [&](Application& application) {
    HWND window = application.GetWindow();
    released = SendMessageW(window, WM_KEYUP, VK_APP1, kKeyPreviouslyDown | kKeyReleased | 1);
    stray = SendMessageW(window, WM_KEYUP, VK_APP1, kKeyReleased | 1);
  });
  EXPECT_EQ(released, 0);
  // The default procedure's answer; the key did nothing either way.
  EXPECT_EQ(stray, 0);
}

// Full screen lifts the window's top to the screen's and leaving it puts
// the top below the caption and frame; the bottom stays where it was. Only
// a stored change moves the window (each step starts from a window moved
// down by hand).
TEST(MainWindow, FullScreenMovesTheWindowsTopAndKeepsItsBottom) {
  constexpr LONG kMovedTop = 50;
  struct Step {
    bool store;
    LONG top;
  };
  const LONG normalTop = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFIXEDFRAME);
  const std::vector<Step> steps = {{true, 0}, {true, normalTop}, {false, kMovedTop}, {false, kMovedTop}};
  test::ReaderRun run;
  RECT before{};
  std::vector<RECT> after;
  (void)run.Run({"/restart"}, "", [&](Application& application) {
    HWND window = application.GetWindow();
    (void)GetWindowRect(window, &before);
    for (const Step& step : steps) {
      MoveWindow(window, before.left, kMovedTop, before.right - before.left, before.bottom - kMovedTop, FALSE);
      application.GetDocumentWindow()->GetFrame()->ToggleFullScreen(
          {.storeInSettings = step.store, .activate = false});
      RECT rect{};
      (void)GetWindowRect(window, &rect);
      after.push_back(rect);
    }
  });
  ASSERT_EQ(after.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(after[i].top, steps[i].top) << i;
    EXPECT_EQ(after[i].bottom, before.bottom) << i;
    EXPECT_EQ(after[i].left, before.left) << i;
    EXPECT_EQ(after[i].right, before.right) << i;
  }
}

}  // namespace
}  // namespace nubrio
