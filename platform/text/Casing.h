#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

// The simple lower-case form of a UTF-16 unit (surrogates stay as they are).
[[nodiscard]] WCHAR CharLowerW(WCHAR unit);

}  // namespace nubrio::platform
