#pragma once

// Accelerator tables: keys that become WM_COMMAND before the window they
// were typed in sees them. Tables are resources of the program, written in
// resources/accelerators.txt.

#include "platform/Types.h"
#include "platform/win/Messages.h"

namespace nubrio::platform {

struct AcceleratorTable;
using HACCEL = const AcceleratorTable*;

// A resource named by number, as the platform passes ids for names.
[[nodiscard]] inline const WCHAR* MakeIntResource(WORD id) {
  return reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(id));
}

// Null (ERROR_RESOURCE_NAME_NOT_FOUND) for a table the program does not
// have. Tables are never freed.
[[nodiscard]] HACCEL LoadAcceleratorsW(HINSTANCE instance, const WCHAR* name);
// For a key-down message whose key and Shift, Ctrl and Alt state match an
// entry, sends the entry's WM_COMMAND (high word 1) to the window and
// answers 1; otherwise 0, and the caller dispatches the message itself.
int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* msg);

inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

}  // namespace nubrio::platform
