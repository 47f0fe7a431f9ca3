#pragma once

#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

// The box as a modal dialog over the owner, run until one of its buttons
// (IDOK, IDCANCEL, IDYES, IDNO, in order) is clicked; `escape` is what
// Escape answers (0: nothing).
[[nodiscard]] int RunMessageBoxWindow(HWND owner, const WCHAR* text, const WCHAR* caption,
                                      const std::vector<int>& buttons, int escape);

}  // namespace nubrio::platform
