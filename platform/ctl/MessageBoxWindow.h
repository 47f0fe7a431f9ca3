#pragma once

#include <cstddef>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

// The box as a modal dialog over the owner, run until one of its buttons
// (IDOK, IDCANCEL, IDYES, IDNO, in order) is clicked; `escape` is what
// Escape answers (0: nothing). The button at `defaultIndex` has the focus
// first and answers Enter pressed away from the buttons.
[[nodiscard]] int RunMessageBoxWindow(HWND owner, const WCHAR* text, const WCHAR* caption,
                                      const std::vector<int>& buttons, int escape, std::size_t defaultIndex);

}  // namespace nubrio::platform
