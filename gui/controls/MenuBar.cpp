/*
 * Wraps the toolbar that serves as a window's menu bar, addressing buttons by command id and menu
 * items through the sub-menu of their button. Create makes the window hidden, SetButtons then adds
 * icon buttons behind those of the menu resource, and Refresh adds them again when they have gone.
 * The image list and the tool tips belong to this object while the toolbar merely refers to them,
 * so they are detached or the window is destroyed before they change or go.
 */
#include "gui/controls/MenuBar.h"

#include "gui/dialog/ReaderFrameFace.h"
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "gui/dialog/WindowUtilities.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/ShellModule.h"
#include "platform/ctl/Toolbar.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

int PlaceMenuBarAtFoot(HWND bar, HWND parent) {
  if (bar == nullptr || parent == nullptr) {
    return 0;
  }
  RECT client{};
  GetClientRect(parent, &client);
  // The height SHCreateMenuBar gave it, at the screen's density.
  RECT now{};
  GetWindowRect(bar, &now);
  const int height = now.bottom - now.top;
  // In a client area 320 high, a bar of 26 starts at 294.
  POINT wanted{0, client.bottom - height};
  // GetWindowRect answers in screen coordinates, so the wanted corner is converted for the
  // comparison. MoveWindow below gets the client ones.
  ClientToScreen(parent, &wanted);
  // A bar already in place is left alone, which saves a repaint.
  if (now.left != wanted.x || now.top != wanted.y || now.right - now.left != client.right) {
    MoveWindow(bar, 0, client.bottom - height, client.right, height, TRUE);
  }
  return height;
}

MenuBar::~MenuBar() { Destroy(); }

int MenuBar::Place() { return m_shown ? PlaceMenuBarAtFoot(m_window, m_parent) : 0; }

// May be called again on a live bar, since the former window goes first. After a failure the new
// parent and owner are kept but there is no window.
bool MenuBar::Create(HWND parent, std::uint32_t menuId, ReaderFrameFace* owner) {
  Destroy();
  m_parent = parent;
  m_owner = owner;
  m_window = CreateMenuBar(parent, menuId);
  if (m_window == nullptr) {
    return false;
  }
  // Show is virtual, so a derived class sees this call during creation.
  Show(false);
  return true;
}

// Keeps the owner of an earlier Create; before one there is none, and the bar then never counts as
// text-only.
bool MenuBar::CreateEmpty(HWND parent) { return Create(parent, 0, m_owner); }

void MenuBar::Destroy() {
  // The window may already be gone, for example destroyed along with its parent.
  if (m_window != nullptr && IsWindow(m_window)) {
    DestroyWindow(m_window);
  }
  m_window = nullptr;
  // Freed after the window that drew from it. The button table, base and count are kept on
  // purpose, since Refresh can fill a new window from them.
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
    m_images = nullptr;
  }
  m_tips.clear();
  m_shown = false;
}

void MenuBar::Show(bool show) {
  if (m_window != nullptr) {
    ShowWindow(m_window, show ? SW_SHOW : SW_HIDE);
  }
  // Recorded even without a window; Place then still gives 0, because PlaceMenuBarAtFoot checks
  // the handle.
  m_shown = show;
}

HMENU MenuBar::GetSubMenu(int buttonId) const {
  return m_window != nullptr ? reinterpret_cast<HMENU>(SendMessageW(m_window, SHCMBM_GETSUBMENU, 0, buttonId)) : nullptr;
}

// A string id of 0 empties the text. If the button has a sub-menu, the item there that carries the
// button's own id gets the same text. This works in text-only mode too.
void MenuBar::SetButtonText(int buttonId, std::uint32_t stringId) {
  if (m_window == nullptr) {
    return;
  }
  std::u16string text = stringId != 0 ? LoadText(stringId) : std::u16string();
  TBBUTTONINFOW info;
  info.dwMask = TBIF_TEXT;
  info.pszText = text.data();
  SendMessageW(m_window, TB_SETBUTTONINFOW, static_cast<WPARAM>(buttonId), reinterpret_cast<LPARAM>(&info));
  if (HMENU menu = GetSubMenu(buttonId)) {
    MENUITEMINFOW item;
    item.fMask = MIIM_TYPE;
    item.fType = MFT_STRING;
    item.dwTypeData = text.data();
    SetMenuItemInfoW(menu, static_cast<UINT>(buttonId), FALSE, &item);
  }
}

void MenuBar::CheckRadio(int buttonId, std::uint32_t first, std::uint32_t last, std::uint32_t id) {
  CheckMenuRadioItem(GetSubMenu(buttonId), first, last, id, MF_BYCOMMAND);
}

bool MenuBar::CheckItem(int buttonId, std::uint32_t id, bool checked) {
  // CheckMenuItem returns the former state, or -1 for an item that does not exist, which therefore
  // gives false.
  return CheckMenuItem(GetSubMenu(buttonId), id, checked ? MF_CHECKED : MF_UNCHECKED) == MF_CHECKED;
}

void MenuBar::InsertItem(int buttonId, std::uint32_t beforeId, std::uint32_t id, const char16_t* text) {
  InsertMenuW(GetSubMenu(buttonId), beforeId, MF_BYCOMMAND | MF_STRING, id, text);
}

void MenuBar::DeleteItem(int buttonId, std::uint32_t id) { DeleteMenu(GetSubMenu(buttonId), id, MF_BYCOMMAND); }

void MenuBar::InsertSeparator(int index) {
  if (m_window == nullptr || IsTextOnly()) {
    return;
  }
  TBBUTTON separator;
  separator.fsStyle = TBSTYLE_SEP;
  SendMessageW(m_window, TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&separator));
}

// The same id may stand for a menu item and for a button, so both are set. In text-only mode just
// the menu item changes.
void MenuBar::EnableCommand(int buttonId, std::uint32_t id, bool enable) {
  EnableMenuItem(GetSubMenu(buttonId), id, enable ? MF_ENABLED : MF_GRAYED);
  EnableButton(static_cast<int>(id), enable);
}

void MenuBar::EnableButton(int id, bool enable) {
  if (m_window == nullptr || IsTextOnly()) {
    return;
  }
  const bool enabled = SendMessageW(m_window, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0) != 0;
  if (enabled != enable) {
    SendMessageW(m_window, TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable ? 1 : 0, 0));
  }
}

void MenuBar::SetButtonState(int id, bool visible, bool indeterminate) {
  if (m_window == nullptr || IsTextOnly()) {
    return;
  }
  // Hiding wins over indeterminate. The whole state is compared and replaced, so other state bits
  // the button had are dropped.
  const BYTE wanted = !visible ? TBSTATE_HIDDEN : indeterminate ? TBSTATE_INDETERMINATE : TBSTATE_ENABLED;
  if (SendMessageW(m_window, TB_GETSTATE, static_cast<WPARAM>(id), 0) != wanted) {
    SendMessageW(m_window, TB_SETSTATE, static_cast<WPARAM>(id), MAKELPARAM(wanted, 0));
  }
}

// base is the index of the first added button. With base 2 and count 3 the new buttons sit at 2 to
// 4, and m_tips gets five entries of which the first two stay empty. The table is kept by pointer
// for Refresh, so it must outlive the bar.
void MenuBar::SetButtons(int base, const ButtonEntry* table, int count) {
  if (m_window == nullptr || IsTextOnly()) {
    return;
  }
  m_base = base;
  m_table = table;
  m_count = count;
  if (SendMessageW(m_window, TB_GETSTATE, kHiddenCommand, 0) != TBSTATE_HIDDEN) {
    SendMessageW(m_window, TB_SETSTATE, kHiddenCommand, MAKELPARAM(TBSTATE_HIDDEN, 0));
  }
  // The toolbar lets go of the old image list before it is destroyed.
  SendMessageW(m_window, TB_SETIMAGELIST, 0, 0);
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
  }
  int size = 16;
  m_images = CreateIconImageList(m_window, count, size);
  SendMessageW(m_window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
  // The toolbar holds the address of m_tips from an earlier call, so it is detached while the
  // strings are replaced.
  SendMessageW(m_window, TB_SETTOOLTIPS, 0, 0);
  m_tips.assign(static_cast<size_t>(base + count), std::u16string());
  for (int i = 0; i < count; ++i) {
    m_tips[static_cast<size_t>(base + i)] = LoadText(table[i].tip);
    ImageListAddResourceIcon(m_images, table[i].icon, size);
    TBBUTTON button;
    // Images are added in table order, so entry i uses image i.
    button.iBitmap = i;
    button.idCommand = static_cast<int>(table[i].command);
    button.fsState = TBSTATE_ENABLED;
    SendMessageW(m_window, TB_INSERTBUTTONW, static_cast<WPARAM>(base + i), reinterpret_cast<LPARAM>(&button));
  }
  SendMessageW(m_window, TB_SETTOOLTIPS, static_cast<WPARAM>(base + count), reinterpret_cast<LPARAM>(&m_tips));
}

void MenuBar::SetButtonIcon(int id, int imageIndex, std::uint32_t iconId, std::uint32_t tipStringId) {
  if (m_window == nullptr || IsTextOnly() || m_images == nullptr || m_tips.empty()) {
    return;
  }
  const LRESULT index = SendMessageW(m_window, TB_COMMANDTOINDEX, static_cast<WPARAM>(id), 0);
  // The index is -1 when no button has this id; then no tip changes.
  if (index >= 0 && static_cast<size_t>(index) < m_tips.size()) {
    m_tips[static_cast<size_t>(index)] = LoadText(tipStringId);
  }
  int size = IsHighDpiScreen(m_window) ? 32 : 16;
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, MakeIntResource(static_cast<WORD>(iconId)), IMAGE_ICON, size, size, 0));
  if (icon != nullptr) {
    // The image list keeps its own copy, so the loaded icon can be destroyed right after.
    ImageList_ReplaceIcon(m_images, imageIndex, icon);
    DestroyIcon(icon);
  }
  SendMessageW(m_window, TB_CHANGEBITMAP, static_cast<WPARAM>(id), MAKELPARAM(imageIndex, 0));
}

void MenuBar::Refresh() {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  GetVersionNumbers(major, minor);
  if (major < 5 || m_owner == nullptr || m_window == nullptr || IsTextOnly() || m_table == nullptr) {
    return;
  }
  // A button count equal to the base means that the buttons from SetButtons are missing. With base
  // 2 and three added buttons, 5 leaves the bar as it is and 2 adds them again.
  if (SendMessageW(m_window, TB_BUTTONCOUNT, 0, 0) == m_base) {
    SetButtons(m_base, m_table, m_count);
  }
}

bool MenuBar::IsTextOnly() const {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  GetVersionNumbers(major, minor);
  return m_owner != nullptr && major >= 5 && (m_owner->GetSettingsWord() & ReaderFrameFace::kTextOnlyMenuBars) != 0;
}

}  // namespace nubrio
