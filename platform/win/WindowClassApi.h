#pragma once

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

// Class names compare ignoring ASCII case. Registering a name twice fails
// with ERROR_CLASS_ALREADY_EXISTS.
[[nodiscard]] ATOM RegisterClassW(const WNDCLASSW* windowClass);

}  // namespace nubrio::platform
