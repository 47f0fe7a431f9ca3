#pragma once

// Between the program's texts and the platform's UTF-16 strings.

#include <string>
#include <string_view>

#include "core/text/TextString.h"

namespace nubrio {

// The whole text as UTF-16; empty when it cannot be converted.
[[nodiscard]] std::u16string WideText(const TextString& text);
void AssignUtf16(TextString& out, std::u16string_view text);
// The string-table text in the interface language (empty when missing).
[[nodiscard]] std::u16string LoadText(std::uint32_t id);
// Every occurrence of the marker replaced by the insert.
[[nodiscard]] std::u16string ReplaceAll(std::u16string text, std::u16string_view marker, std::u16string_view insert);

}  // namespace nubrio
