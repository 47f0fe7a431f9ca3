/*
 * Tests modeless dialogs built from in-memory templates: keyboard focus, default and cancel keys,
 * edit boxes, number parsing, painting and stacking. Each dialog gets a pointer to a list of lines
 * at creation, and its procedure writes the commands it receives there. Keys are queued on the
 * headless back end, and a small pump offers each message to the dialog manager before dispatching
 * it. The list must outlive its dialog, so each test destroys the dialog before returning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Dialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio::platform {
namespace {

// Only 11, 12 and 14 can take the focus by Tab: 10 is no tab stop and 13 is disabled.
constexpr DLGITEMTEMPLATE kItems[] = {
    {u"STATIC", 10, u"Name", 4, 4, 60, 16, WS_CHILD | WS_VISIBLE},
    {u"EDIT", 11, u"", 4, 24, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {u"BUTTON", 12, u"Check", 4, 48, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {u"BUTTON", 13, u"Off", 4, 72, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON},
    {u"BUTTON", 14, u"Go", 4, 96, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

// Returned by value, so a test can put in other items before creating the dialog.
DLGTEMPLATE Form() {
  DLGTEMPLATE form;
  form.id = 77;
  form.style = WS_POPUP;
  form.cx = 200;
  form.cy = 150;
  form.items = kItems;
  return form;
}

struct Heard {
  std::vector<std::string> lines;
};

// Logs commands as "command", id, code, with " control" added when a control sent it.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the pointer given at creation. Messages that arrive before this one find no
    // pointer stored, hence the null check below.
    SetWindowLongW(dialog, DWLP_USER, lParam);
    // TRUE leaves the first focus to the dialog manager, which picks the first tab stop.
    return TRUE;
  }
  auto* heard = reinterpret_cast<Heard*>(GetWindowLongW(dialog, DWLP_USER));
  const UINT code = HIWORD(wParam);
  // Focus and update notices are left out, so the lines hold clicks, text changes and the keys'
  // own commands.
  if (heard != nullptr && message == WM_COMMAND && code != EN_SETFOCUS && code != EN_KILLFOCUS && code != EN_UPDATE) {
    heard->lines.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) +
                           (lParam != 0 ? " control" : ""));
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
      // The modeless dialog still exists after this: the key test goes on sending it keys after OK
      // and destroys it itself.
      EndDialog(dialog, LOWORD(wParam));
    }
    return TRUE;
  }
  return FALSE;
}

// Dispatches what is ready as the owner of a modeless dialog does.
void Pump(HeadlessBackend& backend, HWND dialog) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message the dialog manager has taken, such as Tab, Enter or Escape, must not be dispatched
    // a second time.
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  (void)backend;
}

TEST(DialogManager, KeysMoveTheFocusClickAndClose) {
  HeadlessBackend backend;
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  ASSERT_NE(dialog, nullptr);
  struct Step {
    UINT key;
    bool shift;
    int focus;  // the control with the focus afterwards
  };
  // Tab skips the static text and the disabled button and wraps round.
  for (const Step& step : {Step{VK_TAB, false, 12}, Step{VK_TAB, false, 14}, Step{VK_TAB, false, 11},
                           Step{VK_TAB, true, 14}, Step{VK_TAB, true, 12}}) {
    if (step.shift) {
      backend.KeyDown(VK_SHIFT);
    }
    backend.Key(step.key);
    // Shift is released before Pump handles the Tab, so the state that counts is the one at the
    // time of the key press.
    if (step.shift) {
      backend.KeyUp(VK_SHIFT);
    }
    Pump(backend, dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, step.focus)) << step.focus;
  }
  // The steps ended on the check box, so Space ticks it and sends its click.
  backend.Key(VK_SPACE);
  Pump(backend, dialog);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 12), BST_CHECKED);
  // Enter away from a push button is OK without a control, on one its click.
  backend.Key(VK_RETURN);
  Pump(backend, dialog);
  // Moves to the Go button, where Enter means that button's click instead of OK.
  SetFocus(GetDlgItem(dialog, 14));
  backend.Key(VK_RETURN);
  backend.Key(VK_ESCAPE);
  Pump(backend, dialog);
  // In order: Space on the check box, Enter there (IDOK is 1), Enter on Go, Escape (IDCANCEL is
  // 2). The two that come from the dialog manager name no control.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"command 12 0 control", "command 1 0", "command 14 0 control",
                                                   "command 2 0"}));
  DestroyWindow(dialog);
}

TEST(DialogManager, AMultiLineEditThatWantsEnterKeepsIt) {
  HeadlessBackend backend;
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  HWND edit = GetDlgItem(dialog, 11);
  // The styles are added to the existing edit box, so they have to take effect without creating it
  // anew.
  SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | ES_MULTILINE | ES_WANTRETURN);
  backend.Type(u"a");
  backend.Key(VK_RETURN);
  backend.Type(u"b");
  Pump(backend, dialog);
  WCHAR text[16] = {};
  GetDlgItemTextW(dialog, 11, text, 16);
  EXPECT_EQ(std::u16string(text), u"a\r\nb");
  // Its changes reach the dialog; Enter did not close it.
  EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "command 1 0"), 0);
  // 768 is EN_CHANGE, sent once each for a, the line break and b; the break counts as one change
  // although it adds two characters.
  EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "command 11 768 control"), 3);
  DestroyWindow(dialog);
}

// A dialog opens on its first control; an edit box there has its text
// selected whole, so what is typed replaces it.
TEST(DialogManager, TheFirstEditOpensWithItsTextSelectedWhole) {
  HeadlessBackend backend;
  static constexpr DLGITEMTEMPLATE kFilled[] = {
      {u"STATIC", 10, u"Note", 4, 4, 60, 16, WS_CHILD | WS_VISIBLE},
      {u"EDIT", 11, u"selected words", 4, 24, 100, 60,
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN},
  };
  DLGTEMPLATE form = Form();
  form.items = kFilled;
  Heard heard;
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  ASSERT_NE(dialog, nullptr);
  HWND edit = GetDlgItem(dialog, 11);
  EXPECT_EQ(GetFocus(), edit);
  DWORD start = 99;
  DWORD end = 99;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // "selected words" is 8 + 1 + 5 = 14 characters, so 0 to 14 is the whole text.
  EXPECT_EQ(end, 14u);
  backend.Type(u"my note");
  Pump(backend, dialog);
  WCHAR text[32] = {};
  GetDlgItemTextW(dialog, 11, text, 32);
  EXPECT_EQ(std::u16string(text), u"my note");
  DestroyWindow(dialog);
}

TEST(DialogManager, ItemNumbersReadBack) {
  HeadlessBackend backend;
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  };
  // Blanks around a number are allowed, but a minus only when a signed value is asked for.
  // Trailing letters, an empty text and a value beyond 32 bits (99,999,999,999 is over
  // 4,294,967,295) all give 0 and FALSE.
  for (const Case& c : {Case{u"42", FALSE, TRUE, 42}, Case{u" -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
                        Case{u"-7", FALSE, FALSE, 0}, Case{u"4x", TRUE, FALSE, 0}, Case{u"", TRUE, FALSE, 0},
                        Case{u"99999999999", FALSE, FALSE, 0}}) {
    SetDlgItemTextW(dialog, 11, c.text);
    // Neither TRUE nor FALSE, so a call that left the flag alone would fail the check.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, 11, &translated, c.isSigned), c.value) << static_cast<int>(c.text[0]);
    EXPECT_EQ(translated, c.translated);
  }
  DestroyWindow(dialog);
}

TEST(DialogManager, PaintsItsControlsWhite) {
  HeadlessBackend backend;
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  ASSERT_NE(dialog, nullptr);
  backend.RunUntilIdle();
  // Inside the 200x150 form but clear of its controls, which end at x = 104 and y = 116, so this
  // is the dialog's own background.
  EXPECT_EQ(backend.PixelAt(150, 140), RGB(255, 255, 255));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
  DestroyWindow(dialog);
}

// Paints its window black, to tell the owner from the white dialog by a single pixel.
LRESULT BlackProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(window, &paint);
    FillRect(hdc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The reader's main window is topmost; what it owns must stay in front of
// it however often it is activated again.
TEST(DialogManager, AnOwnedDialogStaysInFrontOfItsTopmostOwner) {
  HeadlessBackend backend;
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &BlackProc;
  windowClass.lpszClassName = u"blackOwner";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  HWND owner = CreateWindowExW(0, u"blackOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                               nullptr, nullptr);
  // Changes only the stacking: both the position and the size arguments are ignored.
  SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, owner, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  ASSERT_NE(dialog, nullptr);
  // Activating the owner would normally bring it to the front; the dialog has to stay above it.
  SetForegroundWindow(owner);
  backend.RunUntilIdle();
  // The first point lies within the dialog and must be white; the second lies outside it and shows
  // the owner's black, proving that the owner was painted.
  EXPECT_EQ(backend.PixelAt(150, 140), RGB(255, 255, 255));
  EXPECT_EQ(backend.PixelAt(220, 300), RGB(0, 0, 0));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace nubrio::platform
