#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio::platform {
namespace {

// The main window's table binds keys only with their modifiers as given:
// Alt+Left is back, Backspace alone is not Shift+Backspace.
TEST(Resources, TheMainWindowsAcceleratorsMatchKeyAndModifiers) {
  HeadlessBackend backend;
  HACCEL table = LoadAcceleratorsW(nullptr, MakeIntResource(211));
  ASSERT_NE(table, nullptr);
  const auto translates = [&](UINT key) {
    MSG msg{reinterpret_cast<HWND>(1), WM_KEYDOWN, key, 0, 0, {}};
    return TranslateAcceleratorW(msg.hwnd, table, &msg);
  };
  EXPECT_EQ(translates(VK_NEXT), 0);
  EXPECT_EQ(translates(VK_LEFT), 0);
  EXPECT_EQ(translates(VK_BACK), 0);
  EXPECT_EQ(translates(VK_F11), 1);
  backend.KeyDown(VK_MENU);
  (void)backend.RunUntilIdle();
  EXPECT_EQ(translates(VK_LEFT), 1);
  EXPECT_EQ(translates(VK_F11), 0);
  backend.KeyUp(VK_MENU);
  backend.KeyDown(VK_SHIFT);
  (void)backend.RunUntilIdle();
  EXPECT_EQ(translates(VK_BACK), 1);
  EXPECT_EQ(translates(VK_LEFT), 0);
  backend.KeyUp(VK_SHIFT);
  (void)backend.RunUntilIdle();
  EXPECT_EQ(LoadAcceleratorsW(nullptr, MakeIntResource(212)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(Resources, TheProgramIconDrawsAtItsSize) {
  HeadlessBackend backend;
  HICON icon = LoadIconW(nullptr, MakeIntResource(126));
  ASSERT_NE(icon, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, 16, 16};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 255, 255));  // a transparent corner
  EXPECT_EQ(GetPixel(memory, 1, 0), RGB(0x31, 0x6A, 0xC5));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DestroyIcon(icon);
  EXPECT_EQ(LoadIconW(nullptr, MakeIntResource(127)), nullptr);
}

}  // namespace
}  // namespace nubrio::platform
