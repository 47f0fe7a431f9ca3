/*
 * Gathers short helpers over the window, menu, toolbar and shell calls. Those that set a text
 * convert it to UTF-16 first and keep that string alive until the call returns, since the platform
 * structures hold only a pointer. The mask in each structure names the fields that count, so one
 * property changes and the others stay.
 */
#include "gui/dialog/WindowUtilities.h"

#include "core/system/ShellApi.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/ShellModule.h"
#include "platform/ctl/Toolbar.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

void CenterWindow(HWND window) {
  RECT client;
  if (!GetClientRect(window, &client)) {
    return;
  }
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height. A
  // client 200 wide on a screen of 240 gives x = 20.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - client.right) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - client.bottom) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int FillWindowBackground(HWND window, HDC hdc, HBRUSH brush) {
  RECT rect;
  if (GetWindowRect(window, &rect)) {
    // The window rectangle is in screen coordinates, while the fill needs coordinates of the
    // window's own context.
    RECT moved{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    FillRect(hdc, &moved, brush);
  }
  return 1;
}

void MoveWindowToRect(HWND window, int left, int top, int right, int bottom) {
  MoveWindow(window, left, top, right - left, bottom - top, TRUE);
}

bool IsWindowVisibleStyle(HWND window) {
  // Reads the window's own style bit, so a window counts as visible here even while its parent is
  // hidden.
  return window != nullptr && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_VISIBLE) != 0;
}

void ShowWindowIf(HWND window, bool show) {
  if (window != nullptr) {
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
  }
}

void DestroyWindowIf(HWND window) {
  if (window != nullptr) {
    DestroyWindow(window);
  }
}

void SetMenuItemTextFromResource(HMENU menu, const MenuTextEntry* table, int count) {
  // A null table changes nothing, whatever the count.
  for (int i = 0; table != nullptr && i < count; ++i) {
    // An id without a string gives an empty text, which then replaces the item's old one.
    std::u16string text = LoadText(table[i].stringId);
    MENUITEMINFOW info;
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    info.dwTypeData = text.data();
    // The entry's flag decides whether itemId is read as a position in the menu or as a command
    // id.
    SetMenuItemInfoW(menu, table[i].itemId, table[i].byPosition != 0 ? TRUE : FALSE, &info);
  }
}

void SetMenuItemTextString(HMENU menu, std::uint32_t id, const TextString& text) {
  std::u16string wide = WideText(text);
  MENUITEMINFOW info;
  info.fMask = MIIM_TYPE;
  info.fType = MFT_STRING;
  info.dwTypeData = wide.data();
  SetMenuItemInfoW(menu, id, FALSE, &info);
}

void SetToolbarButtonText(HWND bar, int id, const TextString& text) {
  std::u16string wide = WideText(text);
  TBBUTTONINFOW info;
  info.dwMask = TBIF_TEXT;
  info.pszText = wide.data();
  SendMessageW(bar, TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
}

void SetToolbarButtonWidth(HWND bar, int id, int width) {
  TBBUTTONINFOW info;
  info.dwMask = TBIF_SIZE;
  info.cx = static_cast<WORD>(width);
  SendMessageW(bar, TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
}

void EnableMenuBarItem(HWND bar, int buttonId, std::uint32_t itemId, bool enable) {
  TBBUTTONINFOW info;
  info.dwMask = TBIF_LPARAM;
  // The toolbar answers the button's index, or -1 when no button has this id; then there is no
  // menu to change.
  if (SendMessageW(bar, TB_GETBUTTONINFOW, static_cast<WPARAM>(buttonId), reinterpret_cast<LPARAM>(&info)) < 0) {
    return;
  }
  // Enabling without a position flag looks the item up by command id.
  EnableMenuItem(reinterpret_cast<HMENU>(info.lParam), itemId, enable ? MF_ENABLED : MF_GRAYED);
}

HWND CreateMenuBar(HWND parent, std::uint32_t menuId) {
  SHMENUBARINFO info;
  info.hwndParent = parent;
  info.nToolBarId = menuId;
  // The empty-bar flag goes with menu id 0, where there is no menu resource to load.
  info.dwFlags = menuId == 0 ? SHCMBF_EMPTYBAR : 0;
  return ShellApi::CreateMenuBar(&info) != 0 ? info.hwndMB : nullptr;
}

// Meant for the dialog's WM_INITDIALOG handling, where the shell expects this call.
void InitFullScreenDialog(HWND dialog) {
  SHINITDLGINFO info;
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = dialog;
  info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
  ShellApi::InitDialog(&info);
}

}  // namespace nubrio
