#pragma once

// Windows, menus, menu bars and full-screen dialogs.

#include <cstdint>

#include "core/text/TextString.h"
#include "platform/Types.h"
#include "platform/win/WindowTypes.h"

namespace nubrio {

// At ((screen width - client width) / 2, (screen height - client height)
// / 2), its size kept.
void CenterWindow(platform::HWND window);
// Fills the window's rectangle moved to (0, 0); always 1.
int FillWindowBackground(platform::HWND window, platform::HDC hdc, platform::HBRUSH brush);
void MoveWindowToRect(platform::HWND window, int left, int top, int right, int bottom);
[[nodiscard]] bool IsWindowVisibleStyle(platform::HWND window);
// Nothing for a null handle.
void ShowWindowIf(platform::HWND window, bool show);
void DestroyWindowIf(platform::HWND window);

struct MenuTextEntry {
  std::uint16_t itemId;
  std::uint16_t stringId;
  std::uint8_t byPosition;
};

void SetMenuItemTextFromResource(platform::HMENU menu, const MenuTextEntry* table, int count);
void SetMenuItemTextString(platform::HMENU menu, std::uint32_t id, const TextString& text);
void SetToolbarButtonText(platform::HWND bar, int id, const TextString& text);
void SetToolbarButtonWidth(platform::HWND bar, int id, int width);
// The menu behind the bar's button (its lParam): the item enabled or
// greyed.
void EnableMenuBarItem(platform::HWND bar, int buttonId, std::uint32_t itemId, bool enable);
// A menu bar on the parent from the menu resource; 0 asks for an empty
// bar. Null when it cannot be made.
[[nodiscard]] platform::HWND CreateMenuBar(platform::HWND parent, std::uint32_t menuId);
// Full screen, with a Done button.
void InitFullScreenDialog(platform::HWND dialog);

}  // namespace nubrio
