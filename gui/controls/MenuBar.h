#pragma once

// The menu bar of a window (a toolbar made by SHCreateMenuBar): its
// buttons, their sub-menus, icons and tool tips. While the owner asks for
// text-only menu bars (settings bit 0x200000 on systems of version 5 or
// later) the operations that change buttons do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/ctl/ImageList.h"
#include "platform/win/WindowTypes.h"

namespace nubrio {

class ReaderFrameFace;

// Puts a menu bar's window along the bottom of its parent's client area,
// across its width, at the height it was made with; that height (0
// without a window).
int PlaceMenuBarAtFoot(platform::HWND bar, platform::HWND parent);

class MenuBar {
 public:
  // {command id, icon resource id, tool-tip string id}.
  struct ButtonEntry {
    std::uint32_t command;
    std::uint32_t icon;
    std::uint32_t tip;
  };

  // The command whose button SetButtons hides.
  static constexpr int kHiddenCommand = 40167;

  MenuBar() = default;
  virtual ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // A bar from the menu resource, hidden until shown.
  [[nodiscard]] bool Create(platform::HWND parent, std::uint32_t menuId, ReaderFrameFace* owner);
  [[nodiscard]] bool CreateEmpty(platform::HWND parent);
  void Destroy();
  virtual void Show(bool show);
  [[nodiscard]] bool IsShown() const { return m_shown; }
  // Along the bottom of the parent (after it changed size); the bar's
  // height, 0 while it is hidden.
  int Place();
  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }
  [[nodiscard]] platform::HMENU GetSubMenu(int buttonId) const;
  void SetButtonText(int buttonId, std::uint32_t stringId);
  void CheckRadio(int buttonId, std::uint32_t first, std::uint32_t last, std::uint32_t id);
  // True when the item was checked.
  bool CheckItem(int buttonId, std::uint32_t id, bool checked);
  void InsertItem(int buttonId, std::uint32_t beforeId, std::uint32_t id, const char16_t* text);
  void DeleteItem(int buttonId, std::uint32_t id);
  void InsertSeparator(int index);
  void EnableCommand(int buttonId, std::uint32_t id, bool enable);
  void EnableButton(int id, bool enable);
  void SetButtonState(int id, bool visible, bool indeterminate);
  void SetButtons(int base, const ButtonEntry* table, int count);
  void SetButtonIcon(int id, int imageIndex, std::uint32_t iconId, std::uint32_t tipStringId);
  void Refresh();
  [[nodiscard]] bool IsTextOnly() const;

 private:
  platform::HWND m_parent = nullptr;
  bool m_shown = false;
  ReaderFrameFace* m_owner = nullptr;
  const ButtonEntry* m_table = nullptr;
  int m_count = 0;
  int m_base = 0;
  platform::HWND m_window = nullptr;
  platform::HIMAGELIST m_images = nullptr;
  std::vector<std::u16string> m_tips;
};

}  // namespace nubrio
