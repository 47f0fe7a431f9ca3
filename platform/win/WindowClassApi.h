#pragma once

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

// Class names compare ignoring ASCII case. Registering a name twice fails
// with ERROR_CLASS_ALREADY_EXISTS.
[[nodiscard]] ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Fails while windows of the class exist.
BOOL UnregisterClassW(const WCHAR* className, HINSTANCE instance);

}  // namespace nubrio::platform
