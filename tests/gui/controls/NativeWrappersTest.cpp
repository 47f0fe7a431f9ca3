/*
 * Runs the list window, menu bar and status bar wrappers against real window handles on a headless
 * backend. The fixture brings up what they depend on in order: the backend, the menu resources,
 * the shell module, then a visible owner window of 240 by 320. Each test hangs a wrapper on that
 * owner, drives it through its own methods and checks the outcome from outside, by window
 * messages, by the focus or by screen pixels. TearDown takes the shell module and the resources
 * away again, so that no test inherits them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/system/ShellApi.h"
#include "gui/controls/ListRow.h"
#include "gui/controls/ListWindow.h"
#include "gui/controls/MenuBar.h"
#include "gui/controls/StatusBar.h"
#include "gui/dialog/ReaderFrameFace.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/ShellModule.h"
#include "platform/ctl/Toolbar.h"
#include "platform/res/ResourceSet.h"
#include "platform/win/Win.h"

namespace nubrio {
namespace {

using namespace platform;

// Menu 7100: a filter pop-up of two items.
constexpr std::array<MenuEntryResource, 4> kEntries{{
    {MenuEntryKind::kPopup, 0, u"Filter", false, false},
    {MenuEntryKind::kItem, 7101, u"All", false, false},
    {MenuEntryKind::kItem, 7102, u"Some", false, false},
    {MenuEntryKind::kEnd, 0, u"", false, false},
}};
// The count of 4 takes in the end entry as well as the pop-up and its two items, so it has to
// change together with kEntries.
constexpr std::array<MenuResource, 1> kMenus{{{7100, 0, 4}}};
// SetUp and TearDown pass the address of this one object, so it has to live as long as the tests
// do.
const ResourceSet kSet{{}, {}, {}, kEntries, kMenus, {}, {}, {}, {}};

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

class Wrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    AddResourceSet(&kSet);
    InstallShellModule();
    // ShellApi is reloaded after each change of the shell module, here and in TearDown, so that it
    // follows what is installed at that moment.
    ShellApi::Reload();
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &Plain;
    windowClass.lpszClassName = u"wrapperOwner";
    (void)RegisterClassW(&windowClass);
    // The owner has the size of the screen the tests read, whose rows are 240 pixels long.
    m_owner = CreateWindowExW(0, u"wrapperOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                              nullptr, nullptr);
  }
  void TearDown() override {
    UninstallShellModule();
    ShellApi::Reload();
    RemoveResourceSet(&kSet);
  }

  static BackendOptions TestFace() {
    BackendOptions options;
    options.testFont = true;
    return options;
  }

  // As a member the backend exists before SetUp creates the owner window and is destroyed after
  // TearDown has run.
  HeadlessBackend m_backend{TestFace()};
  HWND m_owner = nullptr;
};

// A row whose title is its text in any column and also its sort key. Compare casts the other row
// without a check, so a list holding a Row must hold nothing else.
class Row final : public ListRow {
 public:
  explicit Row(std::u16string title) : m_title(std::move(title)) {}
  void GetColumnText(TextString& out, int /*kind*/) const override { AssignUtf16(out, m_title); }
  int Compare(const ListRow& other, int /*kind*/, bool ascending) const override {
    const int order = m_title.compare(static_cast<const Row&>(other).m_title);
    // compare() promises just a sign, so the result is brought to -1, 0 or 1 before it is negated.
    // "b" against "a" gives 1 ascending and -1 descending, and equal titles give 0 both ways.
    const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
    return ascending ? sign : -sign;
  }
  int GetIconIndex() const override { return 0; }

 private:
  std::u16string m_title;
};

TEST_F(Wrappers, AnEmptyListSaysSoAndAMissingRowSelectsTheFirst) {
  ListWindow list;
  list.SetOwner(m_owner, m_owner);
  list.SetControlId(300);
  ASSERT_TRUE(list.Create());
  list.Show(true);
  m_backend.RunUntilIdle();
  // The empty list's text is drawn in black in its middle.
  const std::vector<std::uint32_t> screen = m_backend.Screen();
  bool drawn = false;
  for (int y = 130; y < 160 && !drawn; ++y) {
    for (int x = 60; x < 180 && !drawn; ++x) {
      // Only the lowest byte, the blue one, is looked at: black text falls below 64, while a white
      // background has 255 there.
      drawn = (screen[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)] & 0xFF) < 64;
    }
  }
  EXPECT_TRUE(drawn);
  Row b(u"b");
  Row a(u"a");
  Row absent(u"x");
  ASSERT_TRUE(list.InsertItem(&b));
  ASSERT_TRUE(list.InsertItem(&a));
  list.SortItems(0, true);
  EXPECT_EQ(list.GetItem(0), &a);
  // The descending order puts b at index 0, which the selection of the absent row below relies on.
  list.SortItems(0, false);
  EXPECT_EQ(list.GetItem(0), &b);
  // This row was never inserted, so the selection falls back to the first row, now b.
  list.SelectItem(&absent);
  EXPECT_EQ(list.GetSelectedItem(), &b);
  list.SelectItem(&a);
  EXPECT_EQ(list.GetSelectedItem(), &a);
}

TEST_F(Wrappers, AFilterMenuAloneMakesOneButton) {
  ListWindow list;
  list.SetOwner(m_owner, m_owner);
  list.SetControlId(300);
  ASSERT_TRUE(list.Create());
  ASSERT_TRUE(list.CreateToolbar(7100, 0));
  EXPECT_EQ(SendMessageW(list.GetToolbar(), TB_BUTTONCOUNT, 0, 0), 1);
  // 7102 is an item of menu 7100 and is found; 7199 is in no menu here, and the call reports that
  // by returning false.
  EXPECT_TRUE(list.CheckViewModeItem(7102));
  EXPECT_FALSE(list.CheckViewModeItem(7199));
}

// Hiding the list gives the focus back to its owner when the list had it,
// and leaves it where it was otherwise.
TEST_F(Wrappers, HidingTheListGivesItsFocusBackToTheOwner) {
  // A child of the same owner but no part of the list, so hiding the list must not take the focus
  // from it.
  HWND other = CreateWindowExW(0, u"wrapperOwner", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_owner, nullptr,
                               nullptr, nullptr);
  ListWindow list;
  list.SetOwner(m_owner, m_owner);
  list.SetControlId(300);
  ASSERT_TRUE(list.Create());
  ASSERT_TRUE(list.CreateToolbar(7100, 0));
  const struct {
    const char* name;
    HWND focused;
    HWND expected;
  } cases[] = {
      {"the list", list.GetList(), m_owner},
      {"its strip", list.GetToolbar(), m_owner},
      {"another window", other, other},
  };
  for (const auto& c : cases) {
    // The previous case left the list hidden, so it is shown again before the focus is set.
    list.Show(true);
    SetFocus(c.focused);
    list.Show(false);
    EXPECT_EQ(GetFocus(), c.expected) << c.name;
  }
}

// Answers the menu bar's questions with fixed values; the settings word is the one thing a test
// changes.
class Frame final : public ReaderFrameFace {
 public:
  bool IsFullScreen() const override { return false; }
  void ToggleFullScreen(FullScreenToggle) override {}
  DrawingSurface* GetSurface() override { return nullptr; }
  std::uint32_t GetSettingsWord() const override { return settings; }
  bool RestoreListFocus() override { return false; }
  std::uint32_t settings = 0;
};

TEST_F(Wrappers, TextOnlyMenuBarsKeepTheirButtons) {
  static constexpr MenuBar::ButtonEntry kButtons[] = {{40001, 233, 0}, {40002, 234, 0}};
  for (std::uint32_t settings : {0u, ReaderFrameFace::kTextOnlyMenuBars}) {
    Frame frame;
    frame.settings = settings;
    MenuBar bar;
    ASSERT_TRUE(bar.Create(m_owner, 7100, &frame));
    // The count taken first covers whatever the menu itself put on the bar. It also serves as the
    // position at which the two buttons are added, after the existing ones.
    const LRESULT before = SendMessageW(bar.GetWindow(), TB_BUTTONCOUNT, 0, 0);
    bar.SetButtons(static_cast<int>(before), kButtons, 2);
    // With settings 0 the count grows by 2; with the text-only flag the call adds nothing.
    EXPECT_EQ(SendMessageW(bar.GetWindow(), TB_BUTTONCOUNT, 0, 0), before + (settings == 0 ? 2 : 0));
    EXPECT_NE(bar.GetSubMenu(0), nullptr);
  }
}

TEST_F(Wrappers, AStatusBarWithoutARightTextKeepsOnePart) {
  StatusBar bar;
  bar.Create(m_owner);
  bar.Show(true);
  bar.SetText(u"left");
  EXPECT_EQ(SendMessageW(bar.GetWindow(), SB_GETPARTS, 0, 0), 1);
  EXPECT_GT(bar.GetHeight(), 0);
  // Texts keep 255 characters.
  const std::u16string longText(300, u'x');
  // A right text brings the second part into being, with index 1, and its 300 characters are cut
  // to 255.
  bar.SetRightText(longText.c_str());
  EXPECT_EQ(SendMessageW(bar.GetWindow(), SB_GETPARTS, 0, 0), 2);
  EXPECT_EQ(SendMessageW(bar.GetWindow(), SB_GETTEXTLENGTHW, 1, 0), 255);
  bar.Show(false);
  // A hidden bar reports no height, so a layout that subtracts it needs no special case.
  EXPECT_EQ(bar.GetHeight(), 0);
}

}  // namespace
}  // namespace nubrio
