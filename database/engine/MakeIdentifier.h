#pragma once

#include "core/text/StringSlice.h"

namespace nubrio {

// A table or column name made from any text: at most 32 characters, ASCII
// letters and digits kept and every other character "_". A text without
// any letter or digit gives an empty name. False when memory runs out.
[[nodiscard]] bool MakeIdentifier(const StringSlice& text, StringSlice& identifier);

}  // namespace nubrio
