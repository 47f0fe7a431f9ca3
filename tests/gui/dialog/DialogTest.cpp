/*
 * Runs dialogs and dialog pages built from in-memory templates on a headless back end, then checks
 * them through messages, pixels, logged shell calls and scripted keys. The fixture registers the
 * resource set and the shell module around each test, while each test starts its own back end
 * before it creates a dialog. A modeless TestDialog is driven by messages sent to its window;
 * TestPage is driven by keys queued before its list runs. Both count their OnOK calls and decide
 * by the return value whether the window may close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/system/ShellApi.h"
#include "gui/dialog/Dialog.h"
#include "gui/dialog/DialogPage.h"
#include "platform/backend/EventScript.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/ShellModule.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/ResourceSet.h"
#include "platform/shim/DeviceServices.h"
#include "platform/win/Win.h"

namespace nubrio {
namespace {

using namespace platform;

// Dialog 7001: the title, a read-only and a plain edit, and a button whose
// id is OK's; page 7002: a check box.
constexpr std::array<DialogItemResource, 5> kItems{{
    {u"STATIC", 1091, u"", 4, 4, 200, 16, WS_CHILD | WS_VISIBLE},
    {u"EDIT", 7002, u"", 4, 30, 200, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY},
    {u"EDIT", 7003, u"", 4, 60, 200, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {u"BUTTON", IDOK, u"Go", 4, 90, 60, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {u"BUTTON", 7004, u"Check", 4, 4, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
}};
// The last two numbers of a dialog are the index of its first item in kItems and its item count:
// 7001 takes items 0 to 3 and 7002 takes item 4. Inserting or moving an item means adjusting both.
constexpr std::array<DialogResource, 2> kDialogs{{
    {7001, 0, u"", 0, 0, 240, 200, 0, 4},
    {7002, 0, u"", 0, 0, 240, 100, 4, 1},
}};
constexpr std::array<StringResource, 1> kStrings{{{7001, u"Title"}}};
const ResourceSet kSet{kStrings, kItems, kDialogs, {}, {}, {}, {}, {}, {}};

class TestDialog final : public Dialog {
 public:
  explicit TestDialog(std::uint16_t templateId = 7001) {
    m_templateId = templateId;
    m_titleId = 7001;
    // Run returns with the window still open, so a test can send it messages and look at its state
    // afterwards.
    m_modeless = true;
  }
  bool accept = false;
  int oks = 0;

 protected:
  bool OnOK() override {
    ++oks;
    return accept;
  }
};

class TestPage final : public DialogPage {
 public:
  TestPage() { m_templateId = 7002; }
  int oks = 0;

 protected:
  // Refuses the first apply.
  bool OnOK() override { return ++oks > 1; }
};

class DialogFramework : public ::testing::Test {
 protected:
  // ShellApi is reloaded after the module is installed, and again after it is removed in TearDown,
  // so that what it has loaded matches the modules present.
  void SetUp() override {
    AddResourceSet(&kSet);
    InstallShellModule();
    ShellApi::Reload();
  }
  void TearDown() override {
    UninstallShellModule();
    ShellApi::Reload();
    RemoveResourceSet(&kSet);
  }
};

TEST_F(DialogFramework, OkFromAControlIsIgnoredFromTheMenuOrDoneItRuns) {
  HeadlessBackend backend;
  TestDialog dialog;
  ASSERT_TRUE(dialog.Run(nullptr, nullptr, false));
  HWND window = dialog.GetWindow();
  ASSERT_NE(window, nullptr);
  // A clicked button sends WM_COMMAND with its own handle in lParam, and that form of OK must not
  // reach OnOK.
  SendMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog.oks, 0);
  // A zero lParam marks a command from a menu, not from a control. With accept false both commands
  // reach OnOK, so the count is 2 and the window stays.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(Dialog::kOkCommand, 0), 0);
  EXPECT_EQ(dialog.oks, 2);
  EXPECT_TRUE(IsWindow(window));
  dialog.accept = true;
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(DialogFramework, TheTitleShowsInTheCaptionColourOverARule) {
  for (int dpi : {96, 192}) {
    BackendOptions options;
    options.dpi = dpi;
    options.width = 480;
    options.height = 640;
    options.testFont = true;
    HeadlessBackend backend(options);
    TestDialog dialog;
    ASSERT_TRUE(dialog.Run(nullptr, nullptr, false));
    // Painting has to be finished before the pixels below are read.
    backend.RunUntilIdle();
    HWND window = dialog.GetWindow();
    WCHAR text[16] = {};
    GetDlgItemTextW(window, 1091, text, 16);
    // The template leaves item 1091 empty, so this text can only have come from string 7001.
    EXPECT_EQ(std::u16string(text), u"Title");
    HDC hdc = GetDC(window);
    // Sending the colour message by hand makes the dialog set its text colour in this DC, where it
    // can be read back before the DC is released.
    SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(GetDlgItem(window, 1091)));
    EXPECT_EQ(GetTextColor(hdc), GetSysColor(COLOR_ACTIVECAPTION));
    ReleaseDC(window, hdc);
    // The rule under the title is LOGPIXELSY / 96 pixels high.
    RECT title;
    GetWindowRect(GetDlgItem(window, 1091), &title);
    // Counts the black pixels of one column in the 16 rows below the title: one at 96 dpi, two at
    // 192.
    int black = 0;
    for (int y = title.bottom; y < title.bottom + 16; ++y) {
      black += backend.PixelAt(300, y) == RGB(0, 0, 0) ? 1 : 0;
    }
    EXPECT_EQ(black, dpi / 96) << dpi;
  }
}

TEST_F(DialogFramework, OnlyEditableFieldsRaiseTheInputPanel) {
  HeadlessBackend backend;
  TestDialog dialog;
  ASSERT_TRUE(dialog.Run(nullptr, nullptr, false));
  HWND window = dialog.GetWindow();
  (void)TakeShellCalls();
  // Calls logged while the dialog opened were discarded just above, so the counts below come from
  // the focus changes alone. Field 7002 has ES_READONLY and must not show the panel.
  SetFocus(GetDlgItem(window, 7002));
  std::vector<std::string> calls = TakeShellCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SipShowIM 1"), 0);
  SetFocus(GetDlgItem(window, 7003));
  calls = TakeShellCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SipShowIM 1"), 1);
}

TEST_F(DialogFramework, AMissingTemplateRunsNothing) {
  HeadlessBackend backend;
  // No template in kDialogs has the id 7999.
  TestDialog dialog(7999);
  EXPECT_FALSE(dialog.Run(nullptr, nullptr, false));
}

TEST_F(DialogFramework, APageThatRefusesStaysUntilItApplies) {
  HeadlessBackend backend;
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("key Enter\nkey Enter\n", script, error)) << error;
  // The keys are queued before Run: the first Enter is refused by TestPage and the second
  // accepted, which gives two OnOK calls.
  backend.SetScript(script, true);
  DialogPageList pages;
  auto* page = new TestPage;
  pages.Add(page);
  // A null page is ignored and takes no place in the count.
  pages.Add(nullptr);
  EXPECT_EQ(pages.Count(), 1);
  EXPECT_TRUE(pages.Run(nullptr, nullptr, false));
  EXPECT_EQ(page->oks, 2);
  // The list owns its pages, so page must not be read after this call. Running the emptied list
  // then fails.
  pages.DeleteAll();
  EXPECT_EQ(pages.Count(), 0);
  EXPECT_FALSE(pages.Run(nullptr, nullptr, false));
}

}  // namespace
}  // namespace nubrio
