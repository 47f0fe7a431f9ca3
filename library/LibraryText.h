#pragma once

// The library holds its texts as UTF-16 strings; the file and book layers
// take TextStrings. These convert at that border.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/text/TextString.h"

namespace nubrio {

[[nodiscard]] TextString ToTextString(std::u16string_view text);
// The whole text converted to UTF-16; empty when it cannot be.
[[nodiscard]] std::u16string ToUtf16(const TextString& text);
// Bytes in a code page (-1: 1252) as UTF-16.
[[nodiscard]] std::u16string DecodeBytes(std::span<const uint8_t> bytes, int32_t codePage);
// The string-table text of id in the user's language; empty when missing.
[[nodiscard]] std::u16string LoadLibraryString(uint32_t id);
// ASCII letters folded, nothing else.
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
[[nodiscard]] bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix);
// The file name after the last '\' or '/', and its extension after the
// last '.' of that name (empty without one).
[[nodiscard]] std::u16string_view FileNameOf(std::u16string_view path);
[[nodiscard]] std::u16string_view ExtensionOf(std::u16string_view path);

}  // namespace nubrio
