/*
 * Tests the life of windows on the headless backend: classes, creation, coordinates, stored
 * values, text, stacking, activation and destruction. The tests create windows of a class whose
 * procedure records each message in a log, act on them through Win32 calls, and check both the
 * state the calls report and the messages logged. Sent messages arrive during the call that causes
 * them, whereas posted messages, taps and timers need the backend to be run first. Clearing the
 * log drops the messages of the setup before the step under test.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/shim/DeviceServices.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio::platform {
namespace {

using test::MessageLog;

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { log.RegisterClass(u"probe"); }

  // Declared before the log, so the backend exists when the class is registered and outlives the
  // log.
  HeadlessBackend backend;
  MessageLog log;
};

TEST_F(WindowTest, CreationSendsCreateThenSizeAndShowsVisibleWindows) {
  HWND top = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 100, 50});
  ASSERT_NE(top, nullptr);
  std::vector<test::Recorded> seen = log.Only({WM_CREATE, WM_SIZE, WM_ACTIVATE, WM_SETFOCUS});
  // At least two, since activation and focus messages may follow the pair that is checked.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, WM_CREATE);
  EXPECT_EQ(seen[1].message, WM_SIZE);
  // The size message carries the width in the lower half and the height in the upper half.
  EXPECT_EQ(seen[1].lParam, MAKELPARAM(100, 50));
  EXPECT_EQ(GetForegroundWindow(), top);
  EXPECT_EQ(GetFocus(), top);  // the default WM_ACTIVATE gives the focus
  EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(WindowTest, CreateFailsWhenTheProcedureRefusesOrTheClassIsUnknown) {
  log.handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    // The result is set for every message but counts only for WM_CREATE, where the handler returns
    // true. An answer of -1 refuses the creation, and the half-made window still gets its
    // WM_DESTROY.
    result = -1;
    return message == WM_CREATE;
  };
  EXPECT_EQ(log.Create(u"probe", 0, RECT{0, 0, 10, 10}), nullptr);
  EXPECT_EQ(log.Only({WM_DESTROY}).size(), 1u);
  EXPECT_EQ(log.Create(u"nothing", 0, RECT{0, 0, 10, 10}), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, ClassesRegisterOnceAndAreFoundIgnoringCase) {
  WNDCLASSW again;
  again.lpfnWndProc = &MessageLog::Procedure;
  // Differs from the registered name only in its capitals, so it clashes with the class the
  // fixture made.
  again.lpszClassName = u"PROBE";
  EXPECT_EQ(RegisterClassW(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  HWND top = log.Create(u"probe", 0, RECT{0, 0, 10, 10});
  EXPECT_EQ(FindWindowW(u"Probe", nullptr), top);
  EXPECT_EQ(FindWindowW(u"other", nullptr), nullptr);
  DestroyWindow(top);
  EXPECT_EQ(FindWindowW(u"probe", nullptr), nullptr);
}

TEST_F(WindowTest, ChildRectanglesAreInParentClientCoordinates) {
  HWND top = log.Create(u"probe", WS_VISIBLE, RECT{10, 20, 210, 220});
  HWND child = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{5, 6, 55, 36}, top, 7);
  HWND grandchild = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{1, 2, 11, 12}, child);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(grandchild, &rect));
  // Each level adds its offset inside its parent's client area: 10 + 5 + 1 = 16 across and 20 + 6
  // + 2 = 28 down.
  EXPECT_EQ(rect.left, 10 + 5 + 1);
  EXPECT_EQ(rect.top, 20 + 6 + 2);
  ASSERT_TRUE(GetClientRect(child, &rect));
  // The client rectangle starts at zero, so its right edge is the width: 55 - 5 = 50.
  EXPECT_EQ(rect.right, 50);
  EXPECT_EQ(rect.bottom, 30);
  POINT p{0, 0};
  ASSERT_TRUE(ClientToScreen(child, &p));
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(GetParent(grandchild), child);
  // The 7 passed at creation is the child's id, by which the parent finds it.
  EXPECT_EQ(GetDlgItem(top, 7), child);
  EXPECT_EQ(GetWindowLongW(child, GWL_ID), 7);
}

TEST_F(WindowTest, DeeplyNestedFarPlacedWindowsStayInRange) {
  HWND window = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 100, 100});
  for (int level = 0; level < 6; ++level) {
    // Each offset is close to 2^30, so adding up more than two levels would pass the range of a
    // 32-bit integer.
    window = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{INT32_MAX / 2, -INT32_MAX / 2, INT32_MAX / 2 + 10,
                                                              -INT32_MAX / 2 + 10},
                        window);
    ASSERT_NE(window, nullptr);
  }
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  // Positions are held within 2^29 on either side, so two of them can still be added without
  // overflow.
  EXPECT_EQ(rect.left, 1 << 29);
  EXPECT_EQ(rect.top, -(1 << 29));
  HDC dc = GetDC(window);
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(0, 0, 0)), CLR_INVALID);  // far outside every ancestor
  ReleaseDC(window, dc);
}

TEST_F(WindowTest, DefaultPlacementCoversTheWorkArea) {
  HWND top = CreateWindowExW(0, u"probe", u"t", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             nullptr, nullptr, nullptr, nullptr);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(top, &rect));
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(rect.right - rect.left, work.right - work.left);
  // The full height of the 320-line screen.
  EXPECT_EQ(rect.bottom - rect.top, 320);
}

TEST_F(WindowTest, WindowLongsHoldPointersAndCheckTheirIndex) {
  HWND top = log.Create(u"probe", 0, RECT{0, 0, 10, 10});
  int object = 0;
  // The values are pointer-sized here, so an address is stored and read back whole.
  SetWindowLongW(top, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongW(top, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&object));
  // Returns the previous value, which is zero for extra bytes not yet written. Offset 24 is the
  // last that fits: 24 + 8 = 32.
  EXPECT_EQ(SetWindowLongW(top, 24, LONG_PTR{-5}), 0);
  EXPECT_EQ(GetWindowLongW(top, 24), -5);
  // Zero is also a valid stored value, so only the error code tells a failure; it is cleared first
  // to rule out an older error.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongW(top, 25), 0);  // 25 + 8 passes the 32 extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongW(top, GWL_STYLE) & WS_CHILD, 0);
}

// A window procedure is a plain function and cannot carry data of its own, so the saved procedure
// and the count are globals.
WNDPROC g_previous = nullptr;
int g_subclassed = 0;

// Passes every message on to the saved procedure, which must be stored before the window gets its
// next message.
LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    ++g_subclassed;
  }
  return CallWindowProcW(g_previous, window, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingChainsToTheSavedProcedure) {
  HWND top = log.Create(u"probe", 0, RECT{0, 0, 10, 10});
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongW(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_previous, &MessageLog::Procedure);
  log.Clear();
  g_subclassed = 0;
  SendMessageW(top, WM_USER, 1, 2);
  EXPECT_EQ(g_subclassed, 1);
  // The message was counted by the new procedure and also logged by the old one, so the chain is
  // complete.
  EXPECT_EQ(log.Only({WM_USER}).size(), 1u);
}

TEST_F(WindowTest, TextGoesThroughTheProcedure) {
  HWND top = log.Create(u"probe", 0, RECT{0, 0, 10, 10});
  EXPECT_TRUE(SetWindowTextW(top, u"Nubrio Reader"));
  EXPECT_EQ(GetWindowTextLengthW(top), 13);
  WCHAR buffer[6];
  // The buffer size includes the terminating null, so six units hold five characters and the text
  // is cut.
  EXPECT_EQ(GetWindowTextW(top, buffer, 6), 5);
  EXPECT_EQ(std::u16string(buffer), u"Nubri");
  EXPECT_EQ(FindWindowW(u"probe", u"Nubrio Reader"), top);
  EXPECT_EQ(FindWindowW(u"probe", u"Other"), nullptr);
}

TEST_F(WindowTest, DestroySendsDestroyParentFirstAndTakesOwnedWindows) {
  HWND top = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = log.Create(u"probe", WS_CHILD, RECT{0, 0, 10, 10}, top);
  HWND owned = log.Create(u"probe", WS_POPUP, RECT{0, 0, 10, 10}, top);
  // A posted message and a timer are left pending on the child, so that destroying its parent has
  // something to discard.
  ASSERT_TRUE(PostMessageW(child, WM_USER, 0, 0));
  ASSERT_NE(SetTimer(child, 5, 100), 0u);
  log.Clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<test::Recorded> destroyed = log.Only({WM_DESTROY});
  ASSERT_EQ(destroyed.size(), 3u);
  // The owned popup goes first, then the window itself, then its child. Ownership is enough to be
  // destroyed along; the popup is not a child.
  EXPECT_EQ(destroyed[0].window, owned);
  EXPECT_EQ(destroyed[1].window, top);
  EXPECT_EQ(destroyed[2].window, child);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(PostMessageW(child, WM_USER, 0, 0));
  log.Clear();
  // Long enough for the timer of 100 to have fired five times.
  backend.Advance(500);  // the posted message and the timer went with the window
  EXPECT_TRUE(log.Messages().empty());
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, CloseDestroysThroughTheDefaultProcedure) {
  HWND top = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 10, 10});
  PostMessageW(top, WM_CLOSE, 0, 0);
  // The close was posted, so nothing happens to the window until the queue is run.
  backend.RunUntilIdle();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(WindowTest, MovingAndSizingReportSizeAndRestackTopLevelWindows) {
  HWND first = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 50, 50});
  HWND second = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 50, 50});
  EXPECT_EQ(GetForegroundWindow(), second);
  log.Clear();
  ASSERT_TRUE(MoveWindow(first, 5, 5, 60, 40, TRUE));
  std::vector<test::Recorded> sized = log.Only({WM_SIZE});
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].lParam, MAKELPARAM(60, 40));
  EXPECT_EQ(GetForegroundWindow(), second);  // MoveWindow does not activate
  ASSERT_TRUE(SetWindowPos(first, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_NE(GetWindowLongW(first, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  SetForegroundWindow(second);
  // The topmost window stays in front of the window brought forward.
  backend.RunUntilIdle();
  log.Clear();
  // The first window now spans 5 to 65 across and the second 0 to 50. The point lies in both, so
  // the stacking decides which one gets the tap.
  backend.Tap(10, 10);
  backend.RunUntilIdle();
  std::vector<test::Recorded> taps = log.Only({WM_LBUTTONDOWN});
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].window, first);
}

TEST_F(WindowTest, ActivationMovesBetweenTopLevelWindows) {
  HWND first = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 50, 50});
  log.Clear();
  HWND second = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 50, 50});
  std::vector<test::Recorded> activations = log.Only({WM_ACTIVATE});
  ASSERT_EQ(activations.size(), 2u);
  // The window that loses activation is told first, with the handle of the one that takes over.
  EXPECT_EQ(activations[0].window, first);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  EXPECT_EQ(activations[0].lParam, reinterpret_cast<LPARAM>(second));
  EXPECT_EQ(activations[1].window, second);
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
  // The upper half would be nonzero for a minimized window.
  EXPECT_EQ(HIWORD(activations[1].wParam), 0);
  EXPECT_EQ(GetFocus(), second);
  log.Clear();
  ShowWindow(second, SW_HIDE);  // the next shown window takes over
  EXPECT_EQ(GetForegroundWindow(), first);
  activations = log.Only({WM_ACTIVATE});
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].window, second);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  backend.Tap(10, 10);
  backend.RunUntilIdle();
  // Shows the window without activating it, so the foreground stays where it is.
  ShowWindow(second, SW_SHOWNA);
  EXPECT_EQ(GetForegroundWindow(), first);
}

TEST_F(WindowTest, DisabledWindowsGetNoPointerInput) {
  HWND top = log.Create(u"probe", WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = log.Create(u"probe", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, top);
  // EnableWindow returns whether the window was disabled before the call: false here, and true
  // when it is enabled again below.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_NE(GetWindowLongW(child, GWL_STYLE) & WS_DISABLED, 0);
  backend.RunUntilIdle();
  log.Clear();
  backend.Tap(20, 20);
  backend.RunUntilIdle();
  // The log covers the parent too: a tap on a disabled child is dropped and does not fall through
  // to the window beneath.
  EXPECT_TRUE(log.Only({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_TRUE(EnableWindow(child, TRUE));
  backend.Tap(20, 20);
  backend.RunUntilIdle();
  std::vector<test::Recorded> taps = log.Only({WM_LBUTTONDOWN});
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].window, child);
  // The tap at (20, 20) counted from the child's corner at (10, 10).
  EXPECT_EQ(taps[0].lParam, MAKELPARAM(10, 10));
}

TEST_F(WindowTest, SystemMetricsDescribeTheScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  // A colour index with the flag set names the same colour as the plain index.
  EXPECT_EQ(GetSysColor(COLOR_STATIC | SYS_COLOR_INDEX_FLAG), GetSysColor(COLOR_STATIC));
}

TEST_F(WindowTest, WaitCursorReachesTheDisplay) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  SetCursor(wait);
  EXPECT_EQ(backend.Cursor(), CursorShape::kWait);
  // SetCursor returns the cursor it replaces, and null leaves the display without one.
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(backend.Cursor(), CursorShape::kNone);
}

}  // namespace
}  // namespace nubrio::platform
