/*
 * Runs the shell calls twice: with no library registered, where they must give harmless fixed
 * answers, and through a fake display library. The fakes are registered by library and export
 * name, and Reload has to follow each change of registration for the calls to see it. What the
 * fakes receive ends up in globals, which the second test reads back to check the values that
 * reached the library. That test unregisters its module and reloads at the end, so the neutral
 * state returns.
 */
#include <gtest/gtest.h>

#include "core/ShellApi.h"
#include "platform/shell/Modules.h"

namespace nubrio {
namespace {

using namespace platform;

// Neutral does not mean 0 throughout: the two notification calls answer 1 and
// ChangeDisplaySettings answers -1.
TEST(ShellApi, EveryOperationIsNeutralWithoutTheLibraries) {
  ShellApi::Reload();
  EXPECT_EQ(ShellApi::InitDialog(nullptr), 0);
  EXPECT_EQ(ShellApi::CreateMenuBar(nullptr), 0);
  EXPECT_EQ(ShellApi::FindMenuBar(nullptr), nullptr);
  EXPECT_EQ(ShellApi::FullScreen(nullptr, 1), 0);
  EXPECT_EQ(ShellApi::RecognizeGesture(nullptr), 0u);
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
  EXPECT_EQ(undefined.left, static_cast<LONG>(0x80000000u));
  // At a height of 100 the limit lies between 200 and 201, so a width of exactly twice the height
  // is not yet wide.
  EXPECT_TRUE(IsWideRect(RECT{0, 0, 201, 100}));
  EXPECT_FALSE(IsWideRect(RECT{0, 0, 200, 100}));
}

// A display that can turn, as a fake "coredll.dll".
DWORD g_orientation = 0;
bool g_refuse = false;
std::vector<std::pair<UINT, UINT>> g_unregistered;

// Flags of 2 ask for the current orientation, written into the caller's mode; other flags set it.
// A refusal affects setting alone, so the query still succeeds while g_refuse is on.
LONG FakeChangeDisplay(const WCHAR*, DEVMODEW* mode, HWND, DWORD flags, void*) {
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
  // Orientation 1 reaches the display as mode value 4 and is translated back to 1 on reading.
  EXPECT_EQ(g_orientation, 4u);
  EXPECT_EQ(GetScreenOrientation(), 1u);
  g_refuse = true;
  EXPECT_FALSE(SetScreenOrientation(2));
  EXPECT_FALSE(IsOrientationSupported());
  g_refuse = false;
  EXPECT_TRUE(SetScreenOrientation(3));
  EXPECT_EQ(GetScreenOrientation(), 3u);
  EXPECT_TRUE(IsOrientationSupported());
  EXPECT_TRUE(ShellApi::RegisterAppHotKey(nullptr, 0xC2));
  // Registering the key must first free it with one UnregisterFunc1 call, carrying modifiers 8 and
  // the same key.
  EXPECT_EQ(g_unregistered, (std::vector<std::pair<UINT, UINT>>{{8, 0xC2}}));
  UnregisterModule(u"coredll.dll");
  ShellApi::Reload();
  EXPECT_FALSE(IsOrientationSupported());
}

}  // namespace
}  // namespace nubrio
