#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nubrio
