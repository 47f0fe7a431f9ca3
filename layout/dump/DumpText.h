#pragma once

// Text as the layout's dumps write it: UTF-8, in double quotes, with '"'
// and '\' escaped. The dumps are what the golden tests compare.

#include <string>
#include <string_view>

namespace nubrio {

// UTF-16 units as UTF-8; a surrogate without its partner becomes U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view units);
// The units as a quoted dump string.
[[nodiscard]] std::string QuoteForDump(std::u16string_view units);

}  // namespace nubrio
