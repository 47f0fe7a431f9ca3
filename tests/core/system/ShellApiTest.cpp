/*
 * Exercises the shell wrappers with no library registered and then with a fake display library,
 * and after that the helpers that place windows. The wrappers are static and keep what they
 * resolved, so the tests call Reload after changing the registered modules. The fakes talk to the
 * tests through globals: the orientation last set, a switch that refuses changes, and the hot keys
 * given up. The placement tests make windows on a headless backend owned by their fixture.
 */
#include <gtest/gtest.h>

#include "core/system/ShellApi.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/shell/Modules.h"
#include "platform/win/Win.h"

namespace nubrio {
namespace {

using namespace platform;

TEST(ShellApi, EveryOperationIsNeutralWithoutTheLibraries) {
  ShellApi::Reload();
  EXPECT_EQ(ShellApi::InitDialog(nullptr), 0);
  EXPECT_EQ(ShellApi::CreateMenuBar(nullptr), 0);
  EXPECT_EQ(ShellApi::FindMenuBar(nullptr), nullptr);
  EXPECT_EQ(ShellApi::FullScreen(nullptr, 1), 0);
  EXPECT_EQ(ShellApi::RecognizeGesture(nullptr), 0u);
  // Zero means success for the notification calls and for the display change below, so their
  // neutral answers have to be nonzero.
  EXPECT_EQ(ShellApi::NotificationAdd(nullptr), 1);
  EXPECT_EQ(ShellApi::NotificationRemove(nullptr, 1), 1);
  EXPECT_EQ(ShellApi::MakePhoneCall(u"1", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ShellApi::ChangeDisplaySettings(nullptr, nullptr, nullptr, 0, nullptr), -1);
  EXPECT_EQ(ShellApi::RegisterHotKey(nullptr, 1, 8, 0xC1), 0);
  EXPECT_FALSE(NotifyUser(1, 2, 3));
  EXPECT_FALSE(WatchStorageCards(nullptr));
  EXPECT_FALSE(ShowDoneButton(nullptr, true));
  EXPECT_FALSE(IsOrientationSupported());
  EXPECT_FALSE(SetScreenOrientation(1));
  EXPECT_EQ(GetScreenOrientation(), 0u);
  EXPECT_EQ(GetPlatformType(), PlatformType::kPocketPc);
  EXPECT_EQ(std::u16string(GetDataFolder()), u"\\Windows\\");
  RECT visible;
  EXPECT_FALSE(GetInputPanelInfo(&visible));
  RECT undefined;
  MakeUndefinedRect(&undefined);
  // The marker is the smallest LONG, -2147483648, which no real window edge takes.
  EXPECT_EQ(undefined.left, static_cast<LONG>(0x80000000u));
  // At a height of 100 the limit lies between 200 and 201: a width of exactly twice the height is
  // not wide yet.
  EXPECT_TRUE(IsWideRect(RECT{0, 0, 201, 100}));
  EXPECT_FALSE(IsWideRect(RECT{0, 0, 200, 100}));
}

// A display that can turn, as a fake "coredll.dll".
DWORD g_orientation = 0;
bool g_refuse = false;
std::vector<std::pair<UINT, UINT>> g_unregistered;

LONG FakeChangeDisplay(const WCHAR*, DEVMODEW* mode, HWND, DWORD flags, void*) {
  // A flag value of 2 takes the query path, which answers even while g_refuse is set; with other
  // flags the mode's orientation is stored.
  if (flags == 2) {
    mode->dmDisplayOrientation = g_orientation;
    return 0;
  }
  if (g_refuse) {
    return -1;
  }
  g_orientation = mode->dmDisplayOrientation;
  return 0;
}
BOOL FakeRegisterHotKey(HWND, int, UINT, UINT) { return TRUE; }
BOOL FakeUnregisterFunc1(UINT modifiers, UINT key) {
  g_unregistered.emplace_back(modifiers, key);
  return TRUE;
}

TEST(ShellApi, OrientationAndHotKeysThroughTheDisplayLibrary) {
  RegisterModule(u"coredll.dll", {{"ChangeDisplaySettingsEx", reinterpret_cast<FARPROC>(&FakeChangeDisplay)},
                                  {"RegisterHotKey", reinterpret_cast<FARPROC>(&FakeRegisterHotKey)},
                                  {"UnregisterFunc1", reinterpret_cast<FARPROC>(&FakeUnregisterFunc1)}});
  ShellApi::Reload();
  EXPECT_TRUE(IsOrientationSupported());
  EXPECT_TRUE(SetScreenOrientation(1));
  // Orientation 1 goes to the display as 4, and reading it back turns the 4 into 1 again.
  EXPECT_EQ(g_orientation, 4u);
  EXPECT_EQ(GetScreenOrientation(), 1u);
  g_refuse = true;
  EXPECT_FALSE(SetScreenOrientation(2));
  // The fake still answers queries here, so being able to read the orientation is not enough to
  // count as support.
  EXPECT_FALSE(IsOrientationSupported());
  g_refuse = false;
  EXPECT_TRUE(SetScreenOrientation(3));
  EXPECT_EQ(GetScreenOrientation(), 3u);
  EXPECT_TRUE(IsOrientationSupported());
  g_unregistered.clear();
  EXPECT_TRUE(ShellApi::RegisterAppHotKey(nullptr, 0xC2));
  // Registering an application key also gives up the system's hold on it, under modifier 8. The
  // list was cleared just before, so it shows this call alone.
  EXPECT_EQ(g_unregistered, (std::vector<std::pair<UINT, UINT>>{{8, 0xC2}}));
  // The registration outlives the test, so both steps are needed, or later tests would still reach
  // the fakes.
  UnregisterModule(u"coredll.dll");
  ShellApi::Reload();
  EXPECT_FALSE(IsOrientationSupported());
}

class WindowPlacementTest : public ::testing::Test {
 protected:
  WindowPlacementTest() {
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"placement";
    (void)RegisterClassW(&windowClass);
  }

  // Takes edges, not a size, and passes the id in the menu argument, which is where a child window
  // carries its control id.
  static HWND Make(RECT rect, HWND parent = nullptr, DWORD style = WS_VISIBLE, int id = 0) {
    return CreateWindowExW(0, u"placement", u"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           nullptr, nullptr);
  }

  static RECT RectOf(HWND window) {
    RECT rect;
    // ASSERT cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_TRUE(GetWindowRect(window, &rect));
    return rect;
  }

  // Members are built before the constructor's body runs, so the backend is in place when the
  // window class is registered.
  HeadlessBackend backend;
};

// This device is a Pocket PC, so a centred window is lifted for the input
// panel, but never above the top of the screen.
TEST_F(WindowPlacementTest, CenterWindowLiftsThePocketPcWindowNotAboveTheTop) {
  ASSERT_EQ(GetPlatformType(), PlatformType::kPocketPc);
  struct Case {
    RECT parent;
    LONG width;
    LONG height;
    LONG left;
    LONG top;
  };
  // In the second case the parent is 220 by 280 at (10, 20). A 100 by 60 window centres at 10 + 60
  // = 70 and 20 + 110 = 130, and the lift of 40 leaves 90. The last case shows that only the top
  // is held at 0; the left edge may go negative.
  const Case cases[] = {
      {{0, 0, 240, 320}, 200, 100, 20, 110 - 40},
      {{10, 20, 230, 300}, 100, 60, 70, 130 - 40},
      {{0, 0, 240, 320}, 100, 300, 70, 0},  // centred at 10, lifted to -30
      {{0, 0, 240, 320}, 300, 400, -30, 0},
  };
  for (const Case& c : cases) {
    HWND parent = Make(c.parent);
    HWND window = Make(RECT{0, 0, c.width, c.height}, parent);
    ASSERT_TRUE(CenterWindow(parent, window));
    RECT placed = RectOf(window);
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    SIZE size;
    ASSERT_TRUE(GetWindowSize(window, &size));
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    DestroyWindow(parent);
  }
  SIZE size;
  EXPECT_FALSE(GetWindowSize(nullptr, &size));
  EXPECT_FALSE(CenterWindow(nullptr, nullptr));
}

TEST_F(WindowPlacementTest, DialogItemsMoveResizeAndHideByTheirId) {
  HWND dialog = Make(RECT{10, 20, 210, 220});
  HWND item = Make(RECT{1, 2, 31, 22}, dialog, WS_CHILD | WS_VISIBLE, 7);
  ASSERT_TRUE(MoveDialogItem(dialog, 7, POINT{5, 6}));
  RECT rect = RectOf(item);
  // Item positions count from the dialog's corner at (10, 20), while RectOf reads screen
  // coordinates: 10 + 5 = 15 and 20 + 6 = 26. The width of 30 survives a move.
  EXPECT_EQ(rect.left, 15);
  EXPECT_EQ(rect.top, 26);
  EXPECT_EQ(rect.right - rect.left, 30);
  // The rectangle gives edges, not a size: bottom 70 lands at 20 + 70 = 90 on the screen.
  ASSERT_TRUE(PlaceDialogItem(dialog, 7, RECT{40, 50, 100, 70}));
  rect = RectOf(item);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.bottom, 90);
  ASSERT_TRUE(ShowDialogItem(dialog, 7, false));
  EXPECT_FALSE(IsWindowVisible(item));
  ASSERT_TRUE(ShowDialogItem(dialog, 7, true));
  EXPECT_TRUE(IsWindowVisible(item));
  EXPECT_FALSE(MoveDialogItem(dialog, 8, POINT{}));
  EXPECT_FALSE(PlaceDialogItem(dialog, 8, RECT{}));
  EXPECT_FALSE(ShowDialogItem(dialog, 8, true));
}

}  // namespace
}  // namespace nubrio
