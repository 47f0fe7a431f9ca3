#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "book/sidefile/GlobalConfigFile.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "library/window/BookPropertiesSheet.h"
#include "library/window/LibraryListRow.h"
#include "library/window/ListViewRows.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/PropertySheet.h"
#include "platform/win/Win.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using namespace platform;

constexpr UINT kDrive = WM_USER + 77;
constexpr int kStarArea = 1023;
constexpr int kReadingLists = 1033;
constexpr int kStarSide = 16;

// What the sheet's loop runs when it takes the message posted to the
// driver: the user's taps and choices, made on the sheet's windows.
std::function<void()> g_drive;

LRESULT DriverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDrive && g_drive) {
    g_drive();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CurrentPage(HWND sheet) {
  SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
  return reinterpret_cast<HWND>(GetWindowLongW(sheet, DWLP_MSGRESULT));
}

// A tap on the details page, stars from 1, at the middle of that star.
void TapStar(HWND page, int star) {
  RECT area{};
  GetWindowRect(GetDlgItem(page, kStarArea), &area);
  POINT origin{0, 0};
  ClientToScreen(page, &origin);
  const int x = area.left - origin.x + (star - 1) * kStarSide + kStarSide / 2;
  const int y = area.top - origin.y + kStarSide / 2;
  SendMessageW(page, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
  SendMessageW(page, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The sheet run over a book on the reading list "Fiction", with "Travel"
// known too: three stars tapped, then on the second page "Fiction"
// unticked and "Travel" ticked. OK stores both in the book's side file;
// Cancel stores nothing.
TEST(BookPropertiesSheet, OkStoresTheRatingAndTheReadingListsCancelNothing) {
  for (const bool ok : {true, false}) {
    test::TempDeviceRoot root;
    std::filesystem::create_directories(root / "eBooks");
    std::ofstream(root / "eBooks" / "a.txt") << "text";
    GlobalConfigFile config;
    ASSERT_EQ(config.Open(ToTextString(u"\\config.vrp"), false), 0);
    HeadlessBackend backend;
    std::vector<std::u16string> shownLists;
    std::vector<bool> shownChecks;
    {
      LibraryModel model(&config, {});
      model.Update();
      ASSERT_TRUE(model.AddCategory(u"Fiction"));
      ASSERT_TRUE(model.AddCategory(u"Travel"));
      LibraryItem& item = *model.FindItem(u"\\eBooks\\a.txt");
      ASSERT_TRUE(item.AddCategory(u"Fiction"));
      ASSERT_TRUE(model.SaveCategories(item));
      LibraryListRow row(item);

      WNDCLASSW driverClass;
      driverClass.lpfnWndProc = &DriverProc;
      driverClass.lpszClassName = u"sheet driver";
      (void)RegisterClassW(&driverClass);
      HWND driver = CreateWindowExW(0, u"sheet driver", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      ASSERT_NE(driver, nullptr);
      g_drive = [&] {
        HWND sheet = GetForegroundWindow();
        TapStar(CurrentPage(sheet), 3);
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        HWND list = GetDlgItem(CurrentPage(sheet), kReadingLists);
        shownLists = ListRowTexts(list);
        for (int i = 0; i < ListRowCount(list); ++i) {
          shownChecks.push_back(IsListRowChecked(list, i));
        }
        SetListRowChecked(list, 0, false);
        SetListRowChecked(list, 1, true);
        PostMessageW(sheet, PSM_PRESSBUTTON, ok ? PSBTN_OK : PSBTN_CANCEL, 0);
      };
      PostMessageW(driver, kDrive, 0, 0);
      BookPropertiesSheet sheet(model, row);
      EXPECT_EQ(sheet.Run(nullptr, nullptr), ok);
      g_drive = nullptr;
      DestroyWindow(driver);
      EXPECT_EQ(item.rating, ok ? 3u : 0u);
    }
    EXPECT_EQ(shownLists, (std::vector<std::u16string>{u"Fiction", u"Travel"}));
    EXPECT_EQ(shownChecks, (std::vector<bool>{true, false}));
    // What the side file holds, read by a library of its own.
    LibraryModel again(&config, {});
    again.Update();
    const LibraryItem& stored = *again.FindItem(u"\\eBooks\\a.txt");
    EXPECT_EQ(stored.rating, ok ? 3u : 0u) << ok;
    EXPECT_EQ(stored.categories, (std::vector<std::u16string>{ok ? u"Travel" : u"Fiction"})) << ok;
  }
}

}  // namespace
}  // namespace nubrio
