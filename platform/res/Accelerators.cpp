/*
 * Turns key-down messages into WM_COMMAND by looking them up in a table loaded by number. Loading
 * goes through the resource sets in order and keeps what it makes, so a later load of the same id
 * gives the same handle without a new search. Translation compares the key and the three modifier
 * states with the table's entries and stops at the first match.
 */
#include "platform/res/Accelerators.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/res/ResourceSet.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/VirtualKeys.h"

namespace nubrio::platform {

struct AcceleratorTable {
  const AcceleratorTableResource* table;
  std::span<const AcceleratorResource> entries;
};

namespace {

// GetKeyState reports a held key in its high bit; the mask drops the toggle bit.
bool IsDown(UINT key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }

}  // namespace

HACCEL LoadAcceleratorsW(HINSTANCE /*instance*/, const WCHAR* name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  // Tables are few and never freed: each is made once, on first use.
  static std::vector<std::unique_ptr<AcceleratorTable>>* made = new std::vector<std::unique_ptr<AcceleratorTable>>;
  for (const auto& table : *made) {
    if (table->table->id == id) {
      return table.get();
    }
  }
  for (const ResourceSet* set : ResourceSets()) {
    for (const AcceleratorTableResource& table : set->acceleratorTables) {
      // A table whose range runs past the set's accelerators is passed over: of 10 accelerators,
      // first 8 with count 2 fits, count 3 does not.
      if (table.id == id && table.first + table.count <= set->accelerators.size()) {
        made->push_back(std::make_unique<AcceleratorTable>(
            AcceleratorTable{&table, set->accelerators.subspan(table.first, table.count)}));
        return made->back().get();
      }
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* msg) {
  if (table == nullptr || msg == nullptr || window == nullptr || msg->message != WM_KEYDOWN) {
    return 0;
  }
  for (const AcceleratorResource& entry : table->entries) {
    // Modifiers must match both ways, so an entry for Ctrl+S does not answer Ctrl+Shift+S.
    if (entry.key == msg->wParam && entry.shift == IsDown(VK_SHIFT) && entry.control == IsDown(VK_CONTROL) &&
        entry.alt == IsDown(VK_MENU)) {
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
      return 1;
    }
  }
  return 0;
}

}  // namespace nubrio::platform
