#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Dialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio::platform {
namespace {

constexpr DLGITEMTEMPLATE kItems[] = {
    {u"STATIC", 10, u"Name", 4, 4, 60, 16, WS_CHILD | WS_VISIBLE},
    {u"EDIT", 11, u"", 4, 24, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {u"BUTTON", 12, u"Check", 4, 48, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {u"BUTTON", 13, u"Off", 4, 72, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON},
    {u"BUTTON", 14, u"Go", 4, 96, 100, 20, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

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

INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  auto* heard = reinterpret_cast<Heard*>(GetWindowLongW(dialog, DWLP_USER));
  if (heard != nullptr && message == WM_COMMAND) {
    heard->lines.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) +
                           (lParam != 0 ? " control" : ""));
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, LOWORD(wParam));
    }
    return TRUE;
  }
  return FALSE;
}

TEST(DialogManager, PaintsItsControlsWhite) {
  HeadlessBackend backend;
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  ASSERT_NE(dialog, nullptr);
  backend.RunUntilIdle();
  EXPECT_EQ(backend.PixelAt(150, 140), RGB(255, 255, 255));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
  DestroyWindow(dialog);
}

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
  SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Heard heard;
  const DLGTEMPLATE form = Form();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, owner, &RecordingProc, reinterpret_cast<LPARAM>(&heard));
  ASSERT_NE(dialog, nullptr);
  SetForegroundWindow(owner);
  backend.RunUntilIdle();
  EXPECT_EQ(backend.PixelAt(150, 140), RGB(255, 255, 255));
  EXPECT_EQ(backend.PixelAt(220, 300), RGB(0, 0, 0));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace nubrio::platform
