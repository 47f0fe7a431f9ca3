/*
 * Creates a list view inside a plain parent window, places both, and routes their messages. The
 * owner, the control id and the images have to be set before Create, which reads them. The list's
 * notifications and commands arrive at the parent's procedure, FakeProc, which offers them to
 * OnNotify and OnCommand and passes unused commands on to m_target. The list itself is subclassed
 * by ListProc, which lets the control paint first and then adds the empty-list text. Both
 * procedures find their object through the window's user data. Layout reads m_detailKind to share
 * the width between the columns, so it has to run again after that changes.
 */
#include "gui/controls/ListWindow.h"

#include <algorithm>
#include <string>

#include "gui/controls/ListRow.h"
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/Toolbar.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Accelerators.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr DWORD kListStyle = 0x40A0400D;
constexpr DWORD kOldExtendedStyle = 0x10000060;
constexpr DWORD kExtendedStyle = 0x30000060;
constexpr std::uint32_t kExtendedStyleVersion = 420;

}  // namespace

// Windows go before the fonts they were given, because WM_SETFONT does not hand over ownership.
// IsWindow is asked since destroying a parent window has already destroyed its children. The image
// list is not freed here.
ListWindow::~ListWindow() {
  for (HMENU menu : {m_filterRoot, m_sortRoot, m_popupMenu}) {
    if (menu != nullptr) {
      DestroyMenu(menu);
    }
  }
  for (HWND window : {m_toolbar, m_list, m_fake}) {
    if (window != nullptr && IsWindow(window)) {
      DestroyWindow(window);
    }
  }
  for (HFONT font : {m_boldFont, m_normalFont}) {
    if (font != nullptr) {
      DeleteObject(font);
    }
  }
}

void ListWindow::SetOwner(HWND owner, HWND target) {
  m_owner = owner;
  m_target = target;
}

// On failure the windows made so far are kept in the members and left to the destructor.
bool ListWindow::Create() {
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &FakeProc;
  windowClass.lpszClassName = kFakeClass;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  (void)RegisterClassW(&windowClass);
  m_fake = CreateWindowExW(0, kFakeClass, u"", WS_CHILD, 0, 0, 0, 0, m_owner, nullptr, nullptr, this);
  if (m_fake == nullptr) {
    return false;
  }
  // For a child window the menu argument carries the control id.
  m_list = CreateWindowExW(0, WC_LISTVIEW, u"", kListStyle, 0, 0, 0, 0, m_fake,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(m_listId)), nullptr, nullptr);
  if (m_list == nullptr) {
    return false;
  }
  if (m_images != nullptr && ImageList_GetImageCount(m_images) > 0) {
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
  }
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  const bool known = GetOsVersion(major, minor);
  // The version is folded into one number: 4.20 gives 420 and takes the newer style, 3.0 gives 300
  // and takes the old one. An unknown version counts as new.
  const DWORD extended = !known || major * 100 + minor >= kExtendedStyleVersion ? kExtendedStyle : kOldExtendedStyle;
  SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended));
  LVCOLUMNW column;
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.pszText = const_cast<char16_t*>(u"");
  if (SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)) < 0) {
    return false;
  }
  // The object is stored before the procedure is swapped, as ListProc reads it on its first
  // message. Until m_listProc is assigned, ListProc falls back to DefWindowProcW.
  SetWindowLongW(m_list, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_listProc = reinterpret_cast<WNDPROC>(SetWindowLongW(m_list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc)));
  return true;
}

// After the list's own painting, an empty list shows string 5221 centred.
LRESULT ListWindow::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ListWindow*>(GetWindowLongW(window, GWL_USERDATA));
  if (self == nullptr || self->m_listProc == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The call may destroy the window and the object, so self is not used after it and IsWindow is
  // asked before drawing.
  const LRESULT result = CallWindowProcW(self->m_listProc, window, message, wParam, lParam);
  if (message == WM_PAINT && IsWindow(window) && SendMessageW(window, LVM_GETITEMCOUNT, 0, 0) == 0) {
    // GetDC and not BeginPaint: the control's own WM_PAINT has already validated the area.
    HDC hdc = GetDC(window);
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    RECT client;
    GetClientRect(window, &client);
    const std::u16string text = LoadText(kEmptyText);
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, old);
    ReleaseDC(window, hdc);
  }
  return result;
}

LRESULT ListWindow::FakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The this pointer given to CreateWindowExW arrives here and is kept for later messages. m_fake
  // is set at once, before CreateWindowExW has returned. Messages sent earlier find no object and
  // get the default handling.
  if (message == WM_CREATE) {
    auto* self = static_cast<ListWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self != nullptr) {
      self->m_fake = window;
    }
    return 0;
  }
  auto* self = reinterpret_cast<ListWindow*>(GetWindowLongW(window, GWL_USERDATA));
  LRESULT result = 0;
  if (self != nullptr && message == WM_NOTIFY && self->OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam), &result)) {
    return result;
  }
  if (self != nullptr && message == WM_COMMAND) {
    if (self->OnCommand(wParam, lParam, &result)) {
      return result;
    }
    // What the list does not use goes on to its owner.
    if (self->m_target != nullptr && IsWindow(self->m_target)) {
      return SendMessageW(self->m_target, message, wParam, lParam);
    }
    return 0;
  }
  if (message == WM_NOTIFY || message == WM_COMMAND) {
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Replaces any earlier menu; id 0 just removes it.
void ListWindow::SetPopupMenu(std::uint32_t menuId) {
  if (m_popupMenu != nullptr) {
    DestroyMenu(m_popupMenu);
  }
  m_popupMenuId = menuId;
  m_popupMenu = menuId != 0 ? LoadMenuW(nullptr, MakeIntResource(static_cast<WORD>(menuId))) : nullptr;
}

// A menu resource loads as a bar, and the items to pop up are in its first submenu.
HMENU ListWindow::GetPopupItems() const { return m_popupMenu != nullptr ? GetSubMenu(m_popupMenu, 0) : nullptr; }

void ListWindow::SetFont(const char16_t* face) {
  for (HFONT* font : {&m_boldFont, &m_normalFont}) {
    if (*font != nullptr) {
      DeleteObject(*font);
    }
  }
  m_normalFont = CreateUiFont(m_owner, 0, face, false, false, true, false);
  m_boldFont = CreateUiFont(m_owner, 0, face, true, false, true, false);
  for (HWND window : {m_list, m_toolbar}) {
    if (window != nullptr) {
      SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), 1);
    }
  }
  // The strip measures its drop-down texts again.
  for (HMENU menu : {m_filterMenu, m_sortMenu}) {
    if (menu == nullptr) {
      continue;
    }
    // Room for 50 characters and the terminator, which cch includes.
    WCHAR text[51] = {};
    MENUITEMINFOW info;
    info.fMask = MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = 51;
    if (GetMenuItemInfoW(menu, 0, TRUE, &info)) {
      // The button ids derive from the list's: with list id 1000 the filter button is 1103 and the
      // sort button 1101.
      SetToolbarButtonText(menu == m_filterMenu ? m_listId + 103 : m_listId + 101, text);
    }
  }
  LayOutToolbar();
}

void ListWindow::Layout(int left, int top, int right, int bottom) {
  int barHeight = GetSystemMetrics(SM_CYMENU);
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  GetVersionNumbers(major, minor);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Scales the reserved bar with the screen: a height of 26 at 192 dpi becomes 52.
  if (major >= 5 && dpi > 96) {
    barHeight = barHeight * dpi / 96;
  }
  // The bar's height is left free at the bottom: from 0 to 320 with a bar of 26, the parent gets
  // 294. A space smaller than the bar gives 0, not a negative height.
  MoveWindow(m_fake, left, top, right - left, std::max(bottom - top - barHeight, 0), TRUE);
  RECT client;
  GetClientRect(m_fake, &client);
  int stripHeight = 0;
  if (m_toolbar != nullptr) {
    RECT strip;
    GetClientRect(m_toolbar, &strip);
    stripHeight = strip.bottom;
    MoveWindow(m_toolbar, 0, -1, client.right, stripHeight, TRUE);
    LayOutToolbar();
  }
  SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
  // In a parent 294 high with a strip of 24, the list starts at 25 and is 269 high.
  MoveWindow(m_list, 0, stripHeight + 1, client.right + 1, std::max<int>(client.bottom - stripHeight - 1, 0), TRUE);
  SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
  // Nothing was painted while redrawing was off, so the whole list is invalidated.
  InvalidateRect(m_list, nullptr, TRUE);
  RECT listClient;
  // Measured after the move, so that the columns share the width the list really has.
  GetClientRect(m_list, &listClient);
  const int width = listClient.right;
  if (m_detailKind != 0) {
    // A width of 240 splits into 155 and 85. Rounding can lose one pixel but never makes the sum
    // wider than the list.
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM((2 * width) / 3 - 5, 0));
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(width / 3 + 5, 0));
  } else {
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
  }
}

}  // namespace nubrio
