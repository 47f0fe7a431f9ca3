#pragma once

// Texts the dialogs build from numbers; their string-table texts come from
// LoadLibraryString (library/LibraryText.h).

#include <cstdint>
#include <string>

namespace nubrio {

// The decimal digits of a number, "-" before a negative one.
[[nodiscard]] std::u16string DecimalText(std::int64_t value);

}  // namespace nubrio
