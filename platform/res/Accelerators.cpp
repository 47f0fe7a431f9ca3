#include "platform/res/Accelerators.h"

#include <cstdint>
#include <span>

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/VirtualKeys.h"

namespace nubrio::platform {

struct AcceleratorEntry {
  UINT key;
  WORD command;
  bool shift;
  bool control;
  bool alt;
};

struct AcceleratorTable {
  WORD id;
  size_t first;
  size_t count;
};

namespace {

#define NUBRIO_ACCELERATOR(key, command, shift, ctrl, alt) \
  AcceleratorEntry{key, command, shift != 0, ctrl != 0, alt != 0},
constexpr AcceleratorEntry kEntryRows[] = {
#include "platform/res/generated/Accelerators.inc"
    AcceleratorEntry{0, 0, false, false, false},  // keeps the array from being empty
};
#undef NUBRIO_ACCELERATOR

#define NUBRIO_ACCELERATOR_TABLE(id, first, count) AcceleratorTable{id, first, count},
constexpr AcceleratorTable kTables[] = {
#include "platform/res/generated/Accelerators.inc"
};
#undef NUBRIO_ACCELERATOR_TABLE

constexpr std::span<const AcceleratorEntry> kEntries(kEntryRows, std::size(kEntryRows) - 1);

bool IsDown(UINT key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }

}  // namespace

HACCEL LoadAcceleratorsW(HINSTANCE /*instance*/, const WCHAR* name) {
  auto id = static_cast<uintptr_t>(reinterpret_cast<uintptr_t>(name));
  for (const AcceleratorTable& table : kTables) {
    if (id == table.id) {
      return &table;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* msg) {
  if (table == nullptr || msg == nullptr || window == nullptr || msg->message != WM_KEYDOWN) {
    return 0;
  }
  for (const AcceleratorEntry& entry : kEntries.subspan(table->first, table->count)) {
    if (entry.key == msg->wParam && entry.shift == IsDown(VK_SHIFT) && entry.control == IsDown(VK_CONTROL) &&
        entry.alt == IsDown(VK_MENU)) {
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
      return 1;
    }
  }
  return 0;
}

}  // namespace nubrio::platform
