#pragma once

// A value of a URL's query as a form sends it: '+' stands for a blank
// there (and only there: in a path it names itself), then the escapes
// decode as StringSlice::EscapeUri's component mode does. On failure the
// value is untouched.

#include "core/text/StringSlice.h"

namespace nubrio {

[[nodiscard]] bool DecodeQueryValue(StringSlice& value);

}  // namespace nubrio
