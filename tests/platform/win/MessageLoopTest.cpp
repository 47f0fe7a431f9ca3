/*
 * Tests the message queue and the painting of windows on a headless backend whose clock the tests
 * move themselves. The fixture makes one visible window, and a log records the messages its
 * procedure gets. Tests queue posts, input, paint and timers, take them with their own loop or by
 * running the backend, and compare the order, the receiving windows and the parameters, or read
 * pixels from the screen. A handler set on the log can take over a message by returning true;
 * otherwise the default processing follows.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/backend/EventScript.h"
#include "platform/gdi/Gdi.h"
#include "platform/time/Clock.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio::platform {
namespace {

using test::MessageLog;
using test::Recorded;

class MessageLoopTest : public ::testing::Test {
 protected:
  // The messages of creation and the first paint are run off and dropped, so a test starts with an
  // idle queue and an empty log.
  MessageLoopTest() {
    // A class brush may be given as a system colour index plus one, so erasing fills the window
    // with COLOR_WINDOW.
    log.RegisterClass(u"probe", reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    top = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 100, 100});
    backend.RunUntilIdle();
    log.Clear();
  }

  // Returns the message numbers in the order they were taken. Each message is also dispatched,
  // because a WM_PAINT stays due until its window is validated and the loop would never end.
  // WM_QUIT is recorded but stops the loop, and what is still queued waits for the next call.
  std::vector<UINT> Taken() {
    std::vector<UINT> taken;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      if (msg.message == WM_QUIT) {
        break;
      }
      DispatchMessageW(&msg);
    }
    return taken;
  }

  // A shown child, painted, then everything the parent may draw on blackened
  // through a window context.
  HWND AddChildOverBlack() {
    HWND child = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, top);
    // The child must be painted before the parent is filled. The parent's context leaves the child
    // out, so afterwards (5, 5) is black while (15, 15) still has the window colour.
    backend.RunUntilIdle();
    HDC dc = GetDC(top);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(top, dc);
    return child;
  }

  HeadlessBackend backend;
  MessageLog log;
  HWND top = nullptr;
};

// A quit request comes right after the posted messages: timers that are
// always due (a page whose script runs as long as its interval) cannot
// keep the program from ending.
TEST_F(MessageLoopTest, SourcesAreTakenInTheirOrder) {
  SetTimer(top, 1, 10);
  // Moves the clock by the full interval, so the timer is already due before anything is taken.
  backend.Clock().Set(backend.Clock().NowMs() + 10);
  PostQuitMessage(3);
  InvalidateRect(top, nullptr, FALSE);
  backend.Tap(5, 5);
  PostMessageW(top, WM_USER, 0, 0);
  PostMessageW(top, WM_USER + 1, 0, 0);
  // The sources were filled in another order than the one expected here, so the result shows their
  // rank and not their arrival. The first call stops at WM_QUIT; the second takes the input, then
  // the paint, then the timer.
  EXPECT_EQ(Taken(), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT}));
  EXPECT_EQ(Taken(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageLoopTest, PaintGoesToParentsFirstAndEraseUsesTheClassBrush) {
  HWND child = AddChildOverBlack();
  log.Clear();
  InvalidateRect(top, nullptr, TRUE);
  backend.RunUntilIdle();
  std::vector<Recorded> paints = log.Only({WM_PAINT, WM_ERASEBKGND});
  // Two messages for each window: WM_PAINT, then the WM_ERASEBKGND sent while it is handled.
  // Invalidating the parent reaches the child as well.
  ASSERT_EQ(paints.size(), 4u);
  EXPECT_EQ(paints[0].window, top);
  EXPECT_EQ(paints[0].message, WM_PAINT);
  EXPECT_EQ(paints[1].message, WM_ERASEBKGND);
  EXPECT_EQ(paints[2].window, child);
  // This point was black before, so the window colour can only come from the erase.
  EXPECT_EQ(backend.PixelAt(50, 50), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(backend.PixelAt(20, 20), GetSysColor(COLOR_WINDOW));
  EXPECT_TRUE(Taken().empty());  // everything was validated
}

TEST_F(MessageLoopTest, WindowContextsLeaveOutShownChildrenAndPaintOnlyTheUpdate) {
  HWND child = AddChildOverBlack();
  EXPECT_EQ(backend.PixelAt(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(backend.PixelAt(15, 15), GetSysColor(COLOR_WINDOW));
  log.handler = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) {
      return false;
    }
    PAINTSTRUCT paint;
    // BeginPaint clips the context to the update area and validates it. Without it the area would
    // stay invalid and the backend would never become idle.
    HDC hdc = BeginPaint(window, &paint);
    RECT everything{-50, -50, 500, 500};
    FillRect(hdc, &everything, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EndPaint(window, &paint);
    result = 0;
    return true;
  };
  // The right and bottom edges are exclusive, so the update covers 50 to 59. The oversized fill
  // turns (55, 55) gray and leaves (61, 61) black.
  RECT corner{50, 50, 60, 60};
  InvalidateRect(top, &corner, FALSE);
  backend.RunUntilIdle();
  EXPECT_EQ(backend.PixelAt(55, 55), RGB(128, 128, 128));
  EXPECT_EQ(backend.PixelAt(61, 61), RGB(0, 0, 0));
  ShowWindow(child, SW_HIDE);  // uncovers its part of the parent
  backend.RunUntilIdle();
  EXPECT_EQ(backend.PixelAt(15, 15), RGB(128, 128, 128));
}

// Contexts held while their windows move, shrink or are covered draw where
// the windows are now, and never past what is left of them.
TEST_F(MessageLoopTest, HeldContextsFollowTheirWindows) {
  HWND child = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, top);
  backend.RunUntilIdle();
  HDC topDc = GetDC(top);
  HDC childDc = GetDC(child);
  RECT everything{-50, -50, 500, 500};
  // The last argument asks for no repaint, so the pixels read below come from the two fills alone.
  ASSERT_TRUE(MoveWindow(child, 40, 40, 10, 10, FALSE));
  ASSERT_TRUE(MoveWindow(top, 0, 0, 60, 60, FALSE));
  FillRect(topDc, &everything, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  FillRect(childDc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(topDc, 59, 59), RGB(128, 128, 128));
  // The parent is now 60 wide, so 59 is its last column and 60 lies outside it.
  EXPECT_EQ(GetPixel(topDc, 60, 10), CLR_INVALID);
  EXPECT_EQ(GetPixel(topDc, 15, 15), RGB(128, 128, 128));  // uncovered by the child
  EXPECT_EQ(GetPixel(topDc, 45, 45), CLR_INVALID);         // covered by it now
  // The child's context counts from the child's new corner at (40, 40), so this is (45, 45) in the
  // parent, the point the parent's context could not reach.
  EXPECT_EQ(GetPixel(childDc, 5, 5), RGB(0, 0, 0));
  ShowWindow(child, SW_HIDE);
  // A hidden window has no visible part left, so its held context reads nothing.
  EXPECT_EQ(GetPixel(childDc, 5, 5), CLR_INVALID);
  ReleaseDC(child, childDc);
  ReleaseDC(top, topDc);
}

// Children are stacked: the one in front keeps its part of the screen from
// those behind and takes the taps there, until it is put behind.
TEST_F(MessageLoopTest, SiblingsInFrontClipThoseBehindAndTakeTheTaps) {
  HWND back = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, top);
  // The two children overlap from 30 to 50. Thus (40, 40) lies in both, (20, 20) only in the back
  // one and (5, 5) only in the parent. The later one starts in front.
  HWND front = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{30, 30, 70, 70}, top);
  backend.RunUntilIdle();
  auto blacken = [](HWND window) {
    HDC dc = GetDC(window);
    RECT all{-100, -100, 200, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
  };
  auto tapped = [this]() {
    log.Clear();
    backend.Tap(40, 40);
    backend.RunUntilIdle();
    std::vector<Recorded> downs = log.Only({WM_LBUTTONDOWN});
    // Gives null unless exactly one press was recorded, so a tap that is lost or delivered twice
    // fails the comparison.
    return downs.size() == 1 ? downs[0].window : nullptr;
  };
  blacken(back);
  EXPECT_EQ(backend.PixelAt(20, 20), RGB(0, 0, 0));
  EXPECT_EQ(backend.PixelAt(40, 40), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(backend.PixelAt(5, 5), GetSysColor(COLOR_WINDOW));  // the parent's
  EXPECT_EQ(tapped(), front);
  // The flags make the zero position and size count for nothing; only the stacking changes.
  ASSERT_TRUE(SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  // Repainting caused by the new order has to finish first, or it could later paint over the
  // black.
  backend.RunUntilIdle();
  blacken(back);
  EXPECT_EQ(backend.PixelAt(40, 40), RGB(0, 0, 0));
  EXPECT_EQ(tapped(), back);
  ASSERT_TRUE(SetWindowPos(back, front, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));  // behind `front`
  EXPECT_EQ(tapped(), front);
}

TEST_F(MessageLoopTest, ValidateAndUpdateWindow) {
  InvalidateRect(top, nullptr, FALSE);
  RECT left{0, 0, 50, 100};
  // Validating the left half cuts the update area down to 50 to 100, which the handler then sees
  // in rcPaint.
  ValidateRect(top, &left);
  RECT painted{};
  log.handler = [&painted](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) {
      return false;
    }
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    painted = paint.rcPaint;
    EndPaint(window, &paint);
    result = 0;
    return true;
  };
  // UpdateWindow sends WM_PAINT straight to the procedure, so it is in the log although no message
  // was taken from the queue.
  EXPECT_TRUE(UpdateWindow(top));
  EXPECT_EQ(log.Only({WM_PAINT}).size(), 1u);
  EXPECT_EQ(painted.left, 50);
  EXPECT_EQ(painted.right, 100);
  EXPECT_TRUE(Taken().empty());
  ValidateRect(top, nullptr);
  InvalidateRect(top, nullptr, FALSE);
  // Validating the whole window withdraws the pending paint, so the queue has none to give.
  ValidateRect(top, nullptr);
  EXPECT_TRUE(Taken().empty());
}

TEST_F(MessageLoopTest, TimersFireAtTheirTimesAndReplaceOnTheSameId) {
  DWORD start = GetTickCount();
  EXPECT_EQ(SetTimer(top, 7, 100), 7u);
  // An interval of 100 comes due at 100 and 200 within the 250, which makes two messages.
  backend.Advance(250);
  EXPECT_EQ(log.Only({WM_TIMER}).size(), 2u);
  EXPECT_EQ(GetTickCount() - start, 250u);
  SetTimer(top, 7, 1000);  // restarts with the new interval
  log.Clear();
  // Had the old timer survived, it would have fired 50 after the restart. The new interval counts
  // from the second SetTimer call, so 999 gives nothing and one more gives the message.
  backend.Advance(999);
  EXPECT_TRUE(log.Only({WM_TIMER}).empty());
  backend.Advance(1);
  EXPECT_EQ(log.Only({WM_TIMER}).size(), 1u);
  EXPECT_TRUE(KillTimer(top, 7));
  // The timer is gone after the first call, so the second reports failure.
  EXPECT_FALSE(KillTimer(top, 7));
  log.Clear();
  backend.Advance(5000);
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MessageLoopTest, TimersOfOneIdOnTwoWindowsAreTwoTimers) {
  HWND other = log.Create(u"probe", 0, RECT{0, 0, 10, 10});
  SetTimer(top, 1, 100);
  SetTimer(other, 1, 150);
  // A timer is known by its window and id together. Ending the one on the first window leaves the
  // other, which fires at 150 and 300.
  EXPECT_TRUE(KillTimer(top, 1));
  backend.Advance(300);
  std::vector<Recorded> fired = log.Only({WM_TIMER});
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].window, other);
  EXPECT_EQ(fired[1].window, other);
}

TEST_F(MessageLoopTest, ZeroIntervalTimersRunAtTheMinimumInterval) {
  SetTimer(top, 1, 0);
  backend.Advance(100);
  // An interval of zero is raised to the minimum, so the count is the number of whole minimum
  // intervals in 100.
  EXPECT_EQ(log.Only({WM_TIMER}).size(), 100u / MessageQueue::kMinimumInterval);
}

TEST_F(MessageLoopTest, KeyRepeatsAndTranslationToCharacters) {
  backend.KeyDown(VK_LEFT);
  backend.KeyDown(VK_LEFT, true);
  backend.KeyUp(VK_LEFT);
  backend.KeyUp(VK_RIGHT);  // never pressed
  backend.Key(VK_RETURN);
  backend.Type(u"a\U0001F600");
  backend.Key(VK_SPACE);  // the desktop sends a space as a key only
  backend.Key(VK_DELETE);
  backend.RunUntilIdle();
  std::vector<Recorded> keys = log.Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR});
  // The entries are: 0 to 2 the left key with its repeat and release, 3 the lone release, 4 to 6
  // Return, 7 to 10 the typed text, 11 to 13 the space, 14 and 15 Delete.
  ASSERT_EQ(keys.size(), 16u);
  // The flag tells whether the key was down before the message: clear on the first press, set on
  // the repeat and the release, and clear on the release of a key that was never pressed.
  EXPECT_EQ(keys[0].lParam & kKeyPreviouslyDown, 0);
  EXPECT_NE(keys[1].lParam & kKeyPreviouslyDown, 0);
  EXPECT_NE(keys[2].lParam & kKeyPreviouslyDown, 0);
  EXPECT_EQ(keys[3].lParam & kKeyPreviouslyDown, 0);
  EXPECT_EQ(keys[5].message, WM_CHAR);
  EXPECT_EQ(keys[5].wParam, u'\r');
  EXPECT_EQ(keys[7].wParam, VK_PROCESSKEY);
  EXPECT_EQ(keys[8].wParam, u'a');
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  EXPECT_EQ(keys[9].wParam, 0xD83Du);  // one WM_CHAR per UTF-16 unit
  EXPECT_EQ(keys[10].wParam, 0xDE00u);
  EXPECT_EQ(keys[12].message, WM_CHAR);
  EXPECT_EQ(keys[12].wParam, u' ');
  EXPECT_EQ(keys[14].message, WM_KEYDOWN);  // Delete types nothing
  EXPECT_EQ(keys[15].message, WM_KEYUP);
}

TEST_F(MessageLoopTest, GetKeyStateFollowsTheKeysTaken) {
  backend.KeyDown(VK_SHIFT);
  backend.RunUntilIdle();
  // GetKeyState sets the top bit of a signed 16-bit value for a pressed key, so down reads as
  // negative.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  backend.KeyUp(VK_SHIFT);
  backend.RunUntilIdle();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessageLoopTest, CaptureTakesThePointerAndTellsTheLoser) {
  HWND child = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, top);
  SetCapture(child);
  backend.PointerDown(80, 80);
  backend.PointerMove(200, 300);
  backend.RunUntilIdle();
  std::vector<Recorded> pointer = log.Only({WM_LBUTTONDOWN, WM_MOUSEMOVE});
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[0].window, child);
  // The press at 80 lies outside the child, which ends at 30, but capture sends it there. Its
  // position is in the child's coordinates: 80 - 10 = 70.
  EXPECT_EQ(GET_X_LPARAM(pointer[0].lParam), 70);
  EXPECT_EQ(pointer[1].wParam, MK_LBUTTON);
  SetCapture(top);
  std::vector<Recorded> changed = log.Only({WM_CAPTURECHANGED});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].window, child);
  // The window that loses the capture is told which window takes it.
  EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(top));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The log was not cleared, so this counts the earlier change and the one caused by the release.
  EXPECT_EQ(log.Only({WM_CAPTURECHANGED}).size(), 2u);
}

TEST_F(MessageLoopTest, FocusMovesWithKillAndSetFocus) {
  HWND child = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, top);
  log.Clear();
  EXPECT_EQ(SetFocus(child), top);
  std::vector<Recorded> focus = log.Only({WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[0].window, top);
  // The loser hears first, and its message names the window that gets the focus.
  EXPECT_EQ(focus[0].wParam, reinterpret_cast<WPARAM>(child));
  EXPECT_EQ(focus[1].window, child);
  backend.Key(VK_DOWN);
  backend.Wheel(1, 1, WHEEL_DELTA);
  backend.RunUntilIdle();
  std::vector<Recorded> keys = log.Only({WM_KEYDOWN, WM_MOUSEWHEEL});
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].window, child);
  // The wheel distance is the upper half of wParam and signed, hence the cast to 16 bits.
  EXPECT_EQ(static_cast<int16_t>(HIWORD(keys[1].wParam)), WHEEL_DELTA);
  // A shown child that goes with the focus leaves it to its parent, as the
  // platform does: the keys still reach the window.
  DestroyWindow(child);
  EXPECT_EQ(GetFocus(), top);
}

// A modal loop run from a procedure takes posted messages, input, paint and
// timers from the one queue, in their order; what it leaves, the outer loop
// takes.
TEST_F(MessageLoopTest, ModalLoopsNestOnTheSameQueue) {
  int depth = 0;
  std::vector<std::pair<UINT, int>> seen;
  log.handler = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message != WM_LBUTTONUP && message != WM_ERASEBKGND && message != WM_ACTIVATE) {
      seen.emplace_back(message, depth);
    }
    // Only the outermost WM_USER starts the inner loop; the depth check keeps it from being
    // started again inside itself.
    if (message != WM_USER || depth != 0) {
      return false;
    }
    // Raised before the inner loop, so whatever is dispatched there is recorded with depth 1.
    ++depth;
    SetTimer(window, 3, 10);
    backend.Clock().Set(backend.Clock().NowMs() + 10);
    InvalidateRect(window, nullptr, FALSE);
    backend.Tap(5, 5);
    PostMessageW(window, WM_USER + 1, 0, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
      DispatchMessageW(&msg);
      if (msg.message == WM_TIMER) {
        KillTimer(window, 3);
        // Posted just before the inner loop ends, so it is still queued when the handler returns
        // and the outer loop takes it at depth 0.
        PostMessageW(window, WM_USER + 2, 0, 0);
        break;
      }
    }
    --depth;
    return false;
  };
  PostMessageW(top, WM_USER, 0, 0);
  backend.RunUntilIdle();
  std::vector<std::pair<UINT, int>> expected = {{WM_USER, 0},  {WM_USER + 1, 1}, {WM_LBUTTONDOWN, 1},
                                                {WM_PAINT, 1}, {WM_TIMER, 1},    {WM_USER + 2, 0}};
  EXPECT_EQ(seen, expected);
}

// Many timers due at once do not hold up input: the loop asks for input
// after a few of them, so the key comes before the rest.
TEST_F(MessageLoopTest, TimersDueAtOnceLetInputIn) {
  for (UINT_PTR id = 1; id <= 100; ++id) {
    SetTimer(top, id, 10);
  }
  EventScript script;
  std::string error;
  // The script's key comes at 10, the moment at which all 100 timers are due.
  ASSERT_TRUE(ParseEventScript("wait 10\nkey A\n", script, error)) << error;
  backend.SetScript(script, true);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    DispatchMessageW(&msg);
  }
  const std::vector<Recorded> taken = log.Only({WM_TIMER, WM_KEYDOWN});
  // Each of the 100 timers fires once, and the key makes 101.
  ASSERT_EQ(taken.size(), 101u);
  std::size_t key = 0;
  while (key < taken.size() && taken[key].message != WM_KEYDOWN) {
    ++key;
  }
  EXPECT_GT(key, 0u);
  // At least one timer runs before the key, and at most 16 do.
  EXPECT_LE(key, 16u);
}

TEST_F(MessageLoopTest, GetMessageEndsWhenNoInputWillCome) {
  MSG msg;
  // With no script, timer or message left, waiting could never end. GetMessageW returns FALSE and
  // fills in WM_QUIT although nobody asked to quit.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(MessageLoopTest, PostsFromOtherThreadsArrive) {
  std::thread poster([this] {
    for (int i = 0; i < 100; ++i) {
      PostMessageW(top, WM_USER, static_cast<WPARAM>(i), 0);
    }
  });
  // The poster has finished before the queue is run, so all 100 posts were kept while nobody was
  // taking them, and the last one posted comes out last.
  poster.join();
  backend.RunUntilIdle();
  std::vector<Recorded> posted = log.Only({WM_USER});
  ASSERT_EQ(posted.size(), 100u);
  EXPECT_EQ(posted[99].wParam, 99u);
}

}  // namespace
}  // namespace nubrio::platform
