#pragma once

#include <string>
#include <string_view>

namespace nubrio::platform {

// UTF-8 from the desktop and from events files, through the platform's
// code-page conversion; a malformed sequence becomes U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
// And back, for what the layer prints; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace nubrio::platform
