#pragma once

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

inline const WCHAR* const IDC_ARROW = reinterpret_cast<const WCHAR*>(uintptr_t{32512});
inline const WCHAR* const IDC_WAIT = reinterpret_cast<const WCHAR*>(uintptr_t{32514});

// The system cursors only (a null instance and IDC_ARROW or IDC_WAIT).
[[nodiscard]] HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name);
// Returns the previous cursor; null hides the cursor.
HCURSOR SetCursor(HCURSOR cursor);

}  // namespace nubrio::platform
