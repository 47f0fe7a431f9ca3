#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

// The desktop message box: a window of the layer's own plain look over the
// owner, run in a nested message loop until OK or Cancel is tapped (Enter
// answers OK, Escape Cancel, or OK when there is no Cancel button).
[[nodiscard]] int RunMessageBoxWindow(HWND owner, const WCHAR* text, const WCHAR* caption, bool hasCancel);

}  // namespace nubrio::platform
