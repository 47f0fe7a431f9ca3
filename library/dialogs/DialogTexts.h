#pragma once

// Texts the dialogs build from the string table and numbers.

#include <cstdint>
#include <string>

namespace nubrio {

// The string's text in the interface language; empty when the table has
// none.
[[nodiscard]] std::u16string LoadDialogText(std::uint32_t id);
// The decimal digits of a number, "-" before a negative one.
[[nodiscard]] std::u16string DecimalText(std::int64_t value);

}  // namespace nubrio
