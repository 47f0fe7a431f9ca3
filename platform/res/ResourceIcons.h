#pragma once

// The program's icons, written in resources/icons.txt.

#include "platform/Types.h"
#include "platform/gdi/Icons.h"

namespace nubrio::platform {

// A new icon of the resource, at its own size; null
// (ERROR_RESOURCE_NAME_NOT_FOUND) for an icon the program does not have.
// The caller destroys it.
[[nodiscard]] HICON LoadIconW(HINSTANCE instance, const WCHAR* name);

}  // namespace nubrio::platform
