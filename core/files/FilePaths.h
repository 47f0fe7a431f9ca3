#pragma once

#include "core/text/TextString.h"

namespace nubrio {

// A device path of at least two characters that starts at the root ("\").
[[nodiscard]] bool IsAbsolutePath(const TextString& path);

}  // namespace nubrio
