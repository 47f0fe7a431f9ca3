/*
 * Looks up built-in resources by number and checks what the loading calls make of them:
 * accelerator tables, icons, bitmaps, dialog templates and texts. Tests that press keys or make
 * graphics objects first construct a HeadlessBackend, while plain resource lookups and texts do
 * without one. Several tests also ask for an id that holds nothing of the wanted type and expect
 * null, so adding a resource under such an id breaks them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/HeadlessBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/res/Resources.h"
#include "platform/res/StringTable.h"
#include "tests/support/ScopedEnvironment.h"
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
    // The message carries the key alone; which modifiers are down comes from the backend's key
    // state. That is why each change of modifier below is followed by RunUntilIdle before the next
    // check.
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
  // F11 matched without modifiers above, so holding Alt must stop it from matching.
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
  // White goes in first, so that a pixel the icon leaves transparent can be told from a painted
  // one.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size.
  ASSERT_TRUE(DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 255, 255));  // a transparent corner
  EXPECT_EQ(GetPixel(memory, 1, 0), RGB(0x31, 0x6A, 0xC5));
  // The bitmap must be out of the device context before it is deleted, so the old one is selected
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DestroyIcon(icon);
  EXPECT_EQ(LoadIconW(nullptr, MakeIntResource(128)), nullptr);
}

}  // namespace
}  // namespace nubrio::platform

namespace nubrio::platform {
namespace {

TEST(Resources, FindsTemplatesIconGroupsAndBitmapsByTypeAndId) {
  HRSRC dialog = FindResourceW(nullptr, MakeIntResource(5980), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  // The pointer leads to a DLGTEMPLATE with a container of items, not to the packed bytes of a
  // Windows dialog resource, so the items can be indexed directly.
  const auto* form = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(nullptr, dialog)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->items.size(), 7u);
  EXPECT_EQ(std::u16string(form->items[0].className), u"SysListView32");
  // Loading leaves the text as the template stores it, with the @ and the number still in place.
  EXPECT_EQ(std::u16string(form->items[1].text), u"@5986");
  EXPECT_GT(SizeofResource(nullptr, dialog), sizeof(DLGTEMPLATE));
  const auto* group = static_cast<const GRPICONDIR*>(
      LockResource(LoadResource(nullptr, FindResourceW(nullptr, MakeIntResource(234), RT_GROUP_ICON))));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->idCount, 2);
  EXPECT_EQ(group->idEntries[0].bWidth, 16);
  EXPECT_EQ(group->idEntries[1].bWidth, 32);
  // Wrong types, ids and names are not found.
  EXPECT_EQ(FindResourceW(nullptr, MakeIntResource(5980), RT_MENU), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MakeIntResource(235), RT_GROUP_ICON), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MakeIntResource(0), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, u"named", RT_DIALOG), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(Resources, IconsAndBitmapsLoadAtTheSizesAsked) {
  HeadlessBackend backend;
  struct Case {
    int asked;
    int made;
  };
  // Asking for 0 gives 16 pixels; any other size listed here must come out exactly as asked.
  for (const Case& c : {Case{0, 16}, Case{16, 16}, Case{32, 32}, Case{48, 48}, Case{8, 8}}) {
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, MakeIntResource(233), IMAGE_ICON, c.asked, c.asked, 0));
    ASSERT_NE(icon, nullptr) << c.asked;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(GetIconSize(icon, &width, &height));
    EXPECT_EQ(width, c.made);
    EXPECT_EQ(height, c.made);
    DestroyIcon(icon);
  }
  // A size of 5000 is refused with null, not reduced to something smaller.
  EXPECT_EQ(LoadImageW(nullptr, MakeIntResource(233), IMAGE_ICON, 5000, 5000, 0), nullptr);
  HBITMAP bitmap = LoadBitmapW(nullptr, MakeIntResource(178));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  // GetObjectW returns the number of bytes it stored, so equality with the structure's size means
  // that info was filled.
  ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 16);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadBitmapW(nullptr, MakeIntResource(179)), nullptr);
}

// The language is taken from the environment at the time of each call: the same id gives French,
// then English once LC_ALL changes, with nothing reloaded between.
TEST(Resources, TheLayersTextsFollowTheLanguage) {
  test::ScopedEnvironment language("LC_ALL", "fr_FR.UTF-8");
  EXPECT_EQ(std::u16string(LoadLocalStringW(5981)), u"Annuler");
  test::ScopedEnvironment english("LC_ALL", "C");
  EXPECT_EQ(std::u16string(LoadLocalStringW(5981)), u"Cancel");
  // An id without a text gives an empty string and not null, so callers can build a string from
  // the result directly.
  EXPECT_EQ(std::u16string(LoadLocalStringW(5999)), u"");
}

}  // namespace
}  // namespace nubrio::platform
