/*
 * Runs one command bar: its menu, its tool buttons and the table that turns their commands into
 * reader actions. Create has to succeed before the menu can be read or changed; until then the
 * item methods do nothing or report that there is no item. Button state is kept in m_buttons and
 * copied to the bar's window by ShowButtons, while item state lives in the menu itself. When the
 * surface has no window handle, the menu is loaded alone and the window steps are skipped.
 */
#include "reader/frame/MenuController.h"

#include <ostream>
#include <string>

#include "core/text/StringSlice.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/Menus.h"
#include "platform/res/Accelerators.h"
#include "reader/frame/BarWindow.h"
#include "reader/frame/ReaderController.h"

namespace nubrio {

namespace {

std::u16string LoadString(std::uint32_t id) {
  StringSlice text;
  (void)AppStrings::LoadSlice(id, text);
  return std::u16string(text.View());
}

}  // namespace

MenuController::MenuController(ReaderController& controller, std::uint32_t menuId,
                               std::span<const BarButton> buttons, std::span<const BarAction> actions)
    : m_controller(controller), m_menuId(menuId), m_actions(actions) {
  for (const BarButton& button : buttons) {
    // Each button starts both shown and enabled.
    m_buttons.push_back(ButtonState{button.command, true, true, button.image, button.text});
  }
}

MenuController::~MenuController() {
  // A menu that came with the bar's window is left to that window; only one loaded on its own is
  // destroyed here.
  if (m_menu != nullptr && m_window == nullptr) {
    (void)platform::DestroyMenu(m_menu);
  }
}

bool MenuController::Create() {
  // A repeated call keeps the existing menu and reports success.
  if (m_menu != nullptr) {
    return true;
  }
  DrawingSurface* surface = m_controller.GetSurface();
  if (platform::HWND main = surface != nullptr ? surface->GetWindowHandle() : nullptr) {
    m_window = std::make_unique<BarWindow>();
    std::vector<BarButtonLook> looks;
    for (const ButtonState& button : m_buttons) {
      looks.push_back(BarButtonLook{button.command, button.shown, button.enabled, button.image});
    }
    m_menu = m_window->Create(main, m_menuId, looks) ? m_window->GetMenu() : nullptr;
    if (m_menu == nullptr) {
      // The window is dropped when it yields no menu, so a remaining m_window means that m_menu is
      // the window's. The destructor relies on this.
      m_window.reset();
    }
  }
  // Reached without a menu when there is no main window or when the bar's window could not be
  // made.
  if (m_menu == nullptr) {
    m_menu = platform::LoadMenuW(nullptr, platform::MakeIntResource(static_cast<platform::WORD>(m_menuId)));
  }
  if (m_menu == nullptr) {
    return false;
  }
  // The menu key reads in the system's language, whatever the menu
  // resource was written in.
  SetMenuKeyText();
  // The bar's button keeps its text apart from the menu item, so the same string is set in both
  // places.
  if (m_window != nullptr) {
    m_window->SetButtonText(kMenuButton, LoadString(kMenuText));
  }
  return true;
}

void MenuController::Show(bool shown) {
  if (shown) {
    // Refreshed before the window is shown, so that the bar does not appear with stale items. At
    // this point m_shown still has its old value.
    Refresh();
  }
  m_shown = shown;
  if (m_window != nullptr) {
    m_window->Show(shown);
  }
}

// Sends the present state of all the buttons, hidden ones included, to the window. It does not
// show the bar itself, and a change to m_buttons is not seen on the bar until this runs.
void MenuController::ShowButtons() {
  if (m_window == nullptr) {
    return;
  }
  std::vector<BarButtonLook> looks;
  looks.reserve(m_buttons.size());
  for (const ButtonState& button : m_buttons) {
    looks.push_back(BarButtonLook{button.command, button.shown, button.enabled, button.image});
  }
  m_window->Update(looks);
}

// Zero when the bar is hidden or has no window.
int MenuController::PlaceWindow() { return m_shown && m_window != nullptr ? m_window->Place() : 0; }

platform::HWND MenuController::GetWindow() const { return m_window != nullptr ? m_window->GetWindow() : nullptr; }

bool MenuController::HandleCommand(std::uint32_t command) {
  // A hidden bar claims no command, even one that its table lists.
  const std::uint32_t action = m_shown ? FindAction(command) : kNoAction;
  if (action == kNoAction) {
    return false;
  }
  m_controller.ExecuteAction(action);
  return true;
}

// The first matching row wins. kNoAction stands for "not found", so a row holding that value
// counts as unclaimed too.
std::uint32_t MenuController::FindAction(std::uint32_t command) const {
  for (const BarAction& row : m_actions) {
    if (row.command == command) {
      return row.action;
    }
  }
  return kNoAction;
}

const MenuController::ButtonState* MenuController::FindButton(std::uint32_t command) const {
  for (const ButtonState& button : m_buttons) {
    if (button.command == command) {
      return &button;
    }
  }
  return nullptr;
}

MenuController::ButtonState* MenuController::FindButton(std::uint32_t command) {
  // Shares the search with the const overload. The cast only takes off the constness added for the
  // call, as the object is not const here.
  return const_cast<ButtonState*>(static_cast<const MenuController*>(this)->FindButton(command));
}

// Gives -1 when there is no menu or no such item, 0 for a greyed item and 1 for an enabled one.
int MenuController::GetItemState(std::uint32_t command) const {
  platform::MENUITEMINFOW info;
  info.fMask = platform::MIIM_STATE;
  if (m_menu == nullptr || platform::GetMenuItemInfoW(m_menu, command, platform::FALSE, &info) == platform::FALSE) {
    return -1;
  }
  return (info.fState & platform::MF_GRAYED) != 0 ? 0 : 1;
}

void MenuController::EnableItem(std::uint32_t command, bool enabled) {
  if (m_menu != nullptr) {
    (void)platform::EnableMenuItem(m_menu, command,
                                   platform::MF_BYCOMMAND | (enabled ? platform::MF_ENABLED : platform::MF_GRAYED));
  }
}

void MenuController::CheckItem(std::uint32_t command, bool checked) {
  if (m_menu != nullptr) {
    (void)platform::CheckMenuItem(m_menu, command,
                                  platform::MF_BYCOMMAND | (checked ? platform::MF_CHECKED : platform::MF_UNCHECKED));
  }
}

void MenuController::SetItemText(std::uint32_t command, std::uint32_t stringId) {
  if (m_menu == nullptr) {
    return;
  }
  // Refreshes set the same texts again and again: only a change is made.
  char16_t current[64] = {};
  platform::MENUITEMINFOW shown;
  shown.fMask = platform::MIIM_TYPE;
  shown.dwTypeData = current;
  // The buffer holds at most 63 characters and a closing null, so a longer text does not compare
  // equal and is set again each time.
  shown.cch = 64;
  std::u16string text = LoadString(stringId);
  // When the item cannot be read, the comparison is skipped and setting the text is still tried.
  if (platform::GetMenuItemInfoW(m_menu, command, platform::FALSE, &shown) != platform::FALSE && text == current) {
    return;
  }
  platform::MENUITEMINFOW info;
  info.fMask = platform::MIIM_TYPE;
  info.fType = platform::MFT_STRING;
  // The structure takes a writable pointer, hence the local string, which must live until the call
  // is done.
  info.dwTypeData = text.data();
  (void)platform::SetMenuItemInfoW(m_menu, command, platform::FALSE, &info);
}

// The menu key is a sub-menu of the bar's menu, found by its position.
void MenuController::SetMenuKeyText() {
  std::u16string text = LoadString(kMenuText);
  for (int i = 0; i < platform::GetMenuItemCount(m_menu); ++i) {
    platform::MENUITEMINFOW info;
    info.fMask = platform::MIIM_ID;
    // TRUE makes the first number a position and not a command, so the loop can ask each item for
    // its identifier.
    if (platform::GetMenuItemInfoW(m_menu, static_cast<platform::UINT>(i), platform::TRUE, &info) != platform::FALSE &&
        info.wID == kMenuButton) {
      platform::MENUITEMINFOW named;
      named.fMask = platform::MIIM_TYPE;
      named.fType = platform::MFT_STRING;
      named.dwTypeData = text.data();
      (void)platform::SetMenuItemInfoW(m_menu, static_cast<platform::UINT>(i), platform::TRUE, &named);
      return;
    }
  }
}

// The soft key's text stands in both the menu and the bar's window. The menu is written only on a
// change, the window on each call.
void MenuController::SetSoftKeyText(std::uint32_t stringId) {
  SetItemText(kSoftKey, stringId);
  if (m_window != nullptr) {
    m_window->SetButtonText(kSoftKey, LoadString(stringId));
  }
}

// The position counts inside the menu key's own sub-menu, not along the bar: 0 asks for the
// sub-menu under its first item. Null when the menu key is not found or that item opens no
// sub-menu.
platform::HMENU MenuController::GetMenuAt(int position) const {
  if (m_menu == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < platform::GetMenuItemCount(m_menu); ++i) {
    platform::MENUITEMINFOW info;
    info.fMask = platform::MIIM_ID | platform::MIIM_SUBMENU;
    if (platform::GetMenuItemInfoW(m_menu, static_cast<platform::UINT>(i), platform::TRUE, &info) != platform::FALSE &&
        info.hSubMenu != nullptr && info.wID == kMenuButton) {
      return platform::GetSubMenu(info.hSubMenu, position);
    }
  }
  return nullptr;
}

// Lists only the shown buttons, in table order, with commas between them: commands 5 and 7 end the
// line with "shown=5,7", and none leaves nothing after the equals sign.
void MenuController::PrintBar(std::ostream& out) const {
  out << "bar " << m_menuId << " mode=" << GetMode() << " shown=";
  bool first = true;
  for (const ButtonState& button : m_buttons) {
    if (button.shown) {
      out << (first ? "" : ",") << button.command;
      first = false;
    }
  }
  out << '\n';
}

// Prints the button's state and the menu item's side by side, as they are stored apart and may
// differ. A command that is no tool button reads as 0 for shown and button, and "-" marks a
// command without a menu item.
void MenuController::PrintCommand(std::ostream& out, std::uint32_t command) const {
  const ButtonState* button = FindButton(command);
  const int item = GetItemState(command);
  out << "command " << command << " shown=" << (button != nullptr && button->shown ? 1 : 0)
      << " button=" << (button != nullptr && button->enabled ? 1 : 0) << " item=";
  if (item < 0) {
    out << '-';
  } else {
    out << item;
  }
  // A key of the bar that is no tool button (the menu key) shows its own.
  const std::u16string text = button != nullptr  ? LoadString(button->text)
                              : m_window != nullptr ? m_window->GetButtonText(command)
                                                    : std::u16string();
  // Image 0 is printed for a command that has no tool button.
  out << " image=" << (button != nullptr ? button->image : 0) << " text=\"" << platform::Utf16ToUtf8(text) << "\"\n";
}

}  // namespace nubrio
