#pragma once

// Comparison of UTF-16 names ignoring the case of ASCII letters only, as
// the platform compares class and face names.

#include <algorithm>
#include <string_view>

namespace nubrio::platform {

[[nodiscard]] constexpr char16_t FoldAsciiCase(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

[[nodiscard]] constexpr bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return FoldAsciiCase(x) == FoldAsciiCase(y);
         });
}

}  // namespace nubrio::platform
