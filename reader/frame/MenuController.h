#pragma once

// The common part of the reading window's four soft-key bars: a menu
// made from its resource, a table of buttons whose visibility, greying,
// image and text the bar keeps, and a table of commands that stand for
// reader actions. A bar answers commands only while it is shown.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

#include "platform/win/WindowTypes.h"

namespace nubrio {

class BarWindow;
class ReaderController;

// {command, image, string}.
struct BarButton {
  std::uint32_t command;
  std::uint32_t image;
  std::uint32_t text;
};

// {command, reader action}.
struct BarAction {
  std::uint32_t command;
  std::uint32_t action;
};

class MenuController {
 public:
  static constexpr std::uint32_t kMenuButton = 40176;
  static constexpr std::uint32_t kSoftKey = 40167;
  // "Menu", the text of the key kMenuButton.
  static constexpr std::uint32_t kMenuText = 5405;
  static constexpr std::uint32_t kNoAction = 0xFFFFFFFF;

  struct ButtonState {
    std::uint32_t command = 0;
    bool shown = true;
    bool enabled = true;
    std::uint32_t image = 0;
    std::uint32_t text = 0;
  };

  MenuController(ReaderController& controller, std::uint32_t menuId, std::span<const BarButton> buttons,
                 std::span<const BarAction> actions);
  virtual ~MenuController();
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

  // Makes the bar's window on the main window (when there is one) from
  // the menu resource, else loads the menu alone.
  [[nodiscard]] bool Create();
  // Refreshes first when shown.
  virtual void Show(bool shown);
  [[nodiscard]] bool IsShown() const { return m_shown; }
  virtual void Refresh() { ShowButtons(); }
  // Puts the shown bar's window along the bottom of the main window; the
  // height it takes there (0 when hidden or without a window).
  [[nodiscard]] int PlaceWindow();
  [[nodiscard]] platform::HWND GetWindow() const;
  // True when the command was the bar's (then carried out).
  [[nodiscard]] virtual bool HandleCommand(std::uint32_t command);

  [[nodiscard]] std::uint32_t GetMenuId() const { return m_menuId; }
  [[nodiscard]] platform::HMENU GetMenu() const { return m_menu; }
  [[nodiscard]] const ButtonState* FindButton(std::uint32_t command) const;
  // -1 when the menu has no such item, else 1 enabled, 0 greyed.
  [[nodiscard]] int GetItemState(std::uint32_t command) const;
  // "bar MENU mode=M shown=ID,...", and a command's
  // "command ID shown=S button=B item=I image=N text="T"".
  void PrintBar(std::ostream& out) const;
  void PrintCommand(std::ostream& out, std::uint32_t command) const;
  [[nodiscard]] virtual std::uint32_t GetMode() const { return 0; }

 protected:
  [[nodiscard]] ReaderController& Controller() const { return m_controller; }
  [[nodiscard]] std::uint32_t FindAction(std::uint32_t command) const;
  [[nodiscard]] ButtonState* FindButton(std::uint32_t command);
  void EnableItem(std::uint32_t command, bool enabled);
  void CheckItem(std::uint32_t command, bool checked);
  // The item's text from the string table.
  void SetItemText(std::uint32_t command, std::uint32_t stringId);
  void SetSoftKeyText(std::uint32_t stringId);
  void SetMenuKeyText();
  // The sub-menu at a position of the menu button's menu.
  [[nodiscard]] platform::HMENU GetMenuAt(int position) const;
  [[nodiscard]] std::vector<ButtonState>& Buttons() { return m_buttons; }
  // Gives the window the buttons' state; each refresh ends with it.
  void ShowButtons();

 private:
  ReaderController& m_controller;
  std::uint32_t m_menuId;
  std::span<const BarAction> m_actions;
  std::vector<ButtonState> m_buttons;
  platform::HMENU m_menu = nullptr;
  // Owns m_menu when made.
  std::unique_ptr<BarWindow> m_window;
  bool m_shown = false;
};

}  // namespace nubrio
