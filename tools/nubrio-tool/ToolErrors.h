#pragma once

#include <string>

#include "platform/Types.h"

namespace nubrio::tool {

// The platform's error code in words, as the messages of the tool give
// causes ("no space left on the device", "not a regular file", ...); the
// number for a code without words.
[[nodiscard]] std::string DescribeError(platform::DWORD error);

}  // namespace nubrio::tool
