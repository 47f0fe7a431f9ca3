#pragma once

// Device paths are UTF-16; host file names are UTF-8 bytes. These strict
// converters refuse what does not round-trip (lone surrogates, invalid UTF-8),
// so a name the layer lists can always be opened again by that name.

#include <optional>
#include <string>
#include <string_view>

namespace nubrio::platform {

[[nodiscard]] std::optional<std::string> Utf16ToHostName(std::u16string_view text);
[[nodiscard]] std::optional<std::u16string> HostNameToUtf16(std::string_view name);

// Device names compare ignoring case: ASCII and the Latin-1 letters.
[[nodiscard]] char16_t FoldNameUnit(char16_t unit);
[[nodiscard]] bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace nubrio::platform
