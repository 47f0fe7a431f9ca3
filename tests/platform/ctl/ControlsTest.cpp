/*
 * Exercises the edit box, drop-down list, list view and message box through simulated input on the
 * headless back end. Controls are children of one parent window, whose procedure turns their
 * notifications into short strings; the tests then compare those strings and ask the controls for
 * their state. Input is only queued at first, so a test runs the back end until idle before it
 * looks at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/ListView.h"
#include "platform/ctl/MessageBox.h"
#include "platform/win/Win.h"

namespace nubrio::platform {
namespace {

// A parent that records its controls' notifications.
struct Parent {
  // In order of arrival. A command reads as "command", control id, notification code.
  std::vector<std::string> heard;
  HWND window = nullptr;
  LRESULT answer = 0;  // what WM_NOTIFY answers
};

// Set only while a test runs; when null, ParentProc leaves everything to the default handling.
Parent* g_parent = nullptr;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_parent != nullptr && message == WM_COMMAND) {
    g_parent->heard.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    return 0;
  }
  if (g_parent != nullptr && message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The text pointer is null when the edit was cancelled. Answering 1 accepts the new label,
    // which the label test then reads back from the row.
    if (header->code == LVN_ENDLABELEDITW) {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
      g_parent->heard.push_back("end edit " + std::string(info->item.pszText != nullptr ? "kept" : "dropped"));
      return 1;
    }
    if (header->code == GN_CONTEXTMENU) {
      // dwItemSpec is the row held, so a hold on the second row is logged as "hold 1".
      g_parent->heard.push_back("hold " + std::to_string(reinterpret_cast<const NMRGINFO*>(lParam)->dwItemSpec));
    }
    if (header->code == NM_CLICK || header->code == NM_RETURN) {
      g_parent->heard.push_back(header->code == NM_CLICK ? "click" : "return");
    }
    return g_parent->answer;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_parent = &m_parent;
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &ParentProc;
    windowClass.lpszClassName = u"controlsParent";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    m_parent.window = CreateWindowExW(0, u"controlsParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                      nullptr, nullptr, nullptr);
  }
  // m_parent is destroyed before m_backend, being declared after it, so a message that came during
  // teardown must not find this pointer.
  void TearDown() override { g_parent = nullptr; }
  // For a child window the menu argument carries the control id. All controls sit at the parent's
  // top-left corner, so client points in the tests are screen points too.
  HWND Make(const WCHAR* className, DWORD style, int id, int height = 20) {
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, height, m_parent.window,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }

  HeadlessBackend m_backend;
  Parent m_parent;
};

TEST_F(Controls, AnEditRefusesTypingPastItsLimit) {
  HWND edit = Make(WC_EDIT, WS_BORDER | ES_AUTOHSCROLL, 5);
  SetFocus(edit);
  SendMessageW(edit, EM_LIMITTEXT, 510, 0);
  m_backend.Type(std::u16string(510, u'x'));
  // The 511th character: refused, and answered with EN_MAXTEXT to the parent.
  m_backend.Type(u"y");
  m_backend.RunUntilIdle();
  EXPECT_EQ(GetWindowTextLengthW(edit), 510);
  EXPECT_EQ(m_parent.heard.back(), "command 5 1281");  // EN_MAXTEXT
  // Start values that are not the expected ones, so a message that wrote nothing would show.
  DWORD start = 9;
  DWORD end = 9;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 510u);
  EXPECT_EQ(end, 510u);
  // A selection is replaced by what is typed; Backspace deletes one.
  SendMessageW(edit, EM_SETSEL, 0, 509);
  // The first 509 of the 510 characters are selected, so typing gives "abx" with the caret after
  // b; Backspace then leaves "ax".
  m_backend.Type(u"ab");
  m_backend.Key(VK_BACK);
  m_backend.RunUntilIdle();
  WCHAR text[8] = {};
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"ax");
}

TEST_F(Controls, ADropDownListStepsWithinItsTexts) {
  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_TABSTOP, 6);
  // An empty list has nothing to select, not even index 0.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 0, 0), CB_ERR);
  for (const char16_t* text : {u"One", u"Two", u"Three"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  // From index 0, Up stays put, two Downs reach 1 and 2, and the last two stay at 2. Only the two
  // real moves notify the parent, and setting the selection by message does not.
  for (UINT key : {VK_UP, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}) {
    m_backend.Key(key);
  }
  m_backend.RunUntilIdle();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(std::count(m_parent.heard.begin(), m_parent.heard.end(), "command 6 1"), 2);  // CBN_SELCHANGE
  // The search ignores case; -1 starts it at the first text.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"two")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
  // Removing the selected text leaves no selection instead of moving it to a neighbour.
  SendMessageW(combo, CB_DELETESTRING, 2, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

// Compares the values stored with the rows, not their texts. Plain subtraction is enough for the
// small values used here.
int ByText(LPARAM first, LPARAM second, LPARAM /*sort*/) {
  return static_cast<int>(first) - static_cast<int>(second);
}

// Builds a one-column list of three rows, with the values 30, 10, 20 and the texts "row 3", "row
// 1", "row 2".
HWND MakeList(Controls& test, HWND parent, DWORD extended) {
  HWND list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, 0, 0, 200, 200,
                              parent, reinterpret_cast<HMENU>(uintptr_t{7}), nullptr, nullptr);
  (void)test;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended));
  LVCOLUMNW column;
  column.mask = LVCF_WIDTH;
  column.cx = 200;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int value : {30, 10, 20}) {
    std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + value / 10));
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // An index past the end appends, so the rows keep the order of the loop until they are sorted.
    item.iItem = 99;
    item.pszText = text.data();
    item.lParam = value;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  return list;
}

TEST_F(Controls, AListSortsFindsAndTogglesItsCheckBoxes) {
  HWND list = MakeList(*this, m_parent.window, LVS_EX_CHECKBOXES);
  // Puts the values in the order 10, 20, 30, so 30 is found at index 2 and 40 nowhere.
  SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&ByText));
  LVFINDINFOW find;
  find.flags = LVFI_PARAM;
  find.lParam = 30;
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
  find.lParam = 40;
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);
  SetFocus(list);
  // With nothing selected yet, Down selects the first row; Space then ticks that row's box and
  // Enter notifies the parent.
  m_backend.Key(VK_DOWN);
  m_backend.Key(VK_SPACE);
  m_backend.Key(VK_RETURN);
  m_backend.RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  // State image 2 is a ticked box and 1 an empty one: only the selected row changed.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(m_parent.heard.back(), "return");
}

TEST_F(Controls, AListTellsTapsHoldsAndLabelEdits) {
  HWND list = MakeList(*this, m_parent.window, 0);
  m_backend.Tap(20, 5);
  m_backend.RunUntilIdle();
  // y = 5 fell in the first row and y = 30 falls in the second. The press is taken before the
  // clock advances, so that the hold is timed from it.
  m_backend.PointerDown(20, 30);
  m_backend.RunUntilIdle();
  m_backend.Advance(kHoldMs);
  m_backend.PointerUp(20, 30);
  m_backend.RunUntilIdle();
  // The release after a hold adds no click.
  EXPECT_EQ(m_parent.heard, (std::vector<std::string>{"click", "hold 1"}));
  HWND editor = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 2, 0));
  ASSERT_NE(editor, nullptr);
  // Typing replaces the whole label "row 2" rather than adding to it.
  m_backend.Type(u"new");
  m_backend.Key(VK_RETURN);
  m_backend.RunUntilIdle();
  EXPECT_EQ(m_parent.heard.back(), "end edit kept");
  WCHAR text[8] = {};
  LVITEMW item;
  item.pszText = text;
  item.cchTextMax = 8;
  SendMessageW(list, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(text), u"new");
  ASSERT_NE(reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 0, 0)), nullptr);
  // Escape closes the editor and reports a null text, after which the list has no edit control to
  // return.
  m_backend.Key(VK_ESCAPE);
  m_backend.RunUntilIdle();
  EXPECT_EQ(m_parent.heard.back(), "end edit dropped");
  EXPECT_EQ(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0), 0);
}

TEST(MessageBoxes, QueuedAnswersAreTheBoxsButtons) {
  HeadlessBackend backend;
  struct Case {
    BoxAnswer answer;
    UINT type;
    int result;
  };
  // A queued answer is fitted to the buttons the box has: yes and OK stand for each other, as do
  // no and cancel, while a lone OK button takes anything. With all of Yes, No and Cancel present,
  // no and cancel stay distinct.
  for (const Case& c : {Case{BoxAnswer::kOk, MB_OKCANCEL, IDOK}, Case{BoxAnswer::kCancel, MB_OKCANCEL, IDCANCEL},
                        Case{BoxAnswer::kYes, MB_OKCANCEL, IDOK}, Case{BoxAnswer::kNo, MB_OKCANCEL, IDCANCEL},
                        Case{BoxAnswer::kCancel, MB_OK, IDOK}, Case{BoxAnswer::kOk, MB_YESNO, IDYES},
                        Case{BoxAnswer::kCancel, MB_YESNO, IDNO}, Case{BoxAnswer::kCancel, MB_YESNOCANCEL, IDCANCEL},
                        Case{BoxAnswer::kNo, MB_YESNOCANCEL, IDNO}}) {
    QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(MessageBoxW(nullptr, u"T", u"C", c.type), c.result) << static_cast<int>(c.answer) << ' ' << c.type;
  }
  // Nothing queued: the first button at once.
  EXPECT_EQ(MessageBoxW(nullptr, u"T", nullptr, MB_YESNO), IDYES);
}

}  // namespace
}  // namespace nubrio::platform
