#pragma once

// The menus behind HMENU handles, inside the layer.

#include <string>
#include <vector>

#include "platform/ctl/Menus.h"

namespace nubrio::platform {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_SEPARATOR, MFT_RADIOCHECK
  UINT state = 0;          // MF_GRAYED, MF_CHECKED
  UINT id = 0;
  std::u16string text;
  HMENU subMenu = nullptr;  // owned
  uintptr_t data = 0;
  [[nodiscard]] bool IsSeparator() const { return (type & MFT_SEPARATOR) != 0; }
  [[nodiscard]] bool IsGrayed() const { return (state & MF_GRAYED) != 0; }
};

struct MenuObject {
  std::vector<MenuItem> items;
};

[[nodiscard]] MenuObject* FindMenu(HMENU menu);

}  // namespace nubrio::platform
