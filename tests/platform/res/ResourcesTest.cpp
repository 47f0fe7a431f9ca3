#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio::platform {
namespace {

TEST(Resources, TheMainWindowsAcceleratorTableIsThereAndEmpty) {
  HeadlessBackend backend;
  HACCEL table = LoadAcceleratorsW(nullptr, MakeIntResource(211));
  ASSERT_NE(table, nullptr);
  MSG key{reinterpret_cast<HWND>(1), WM_KEYDOWN, VK_NEXT, 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(key.hwnd, table, &key), 0);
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
  EXPECT_EQ(LoadIconW(nullptr, MakeIntResource(128)), nullptr);
}

}  // namespace
}  // namespace nubrio::platform
