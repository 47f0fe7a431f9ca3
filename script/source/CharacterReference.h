#pragma once

// Character references of mark-up text: "&name;" for the entity names,
// "&#65;" in decimal and "&#x41;" in hexadecimal. A reference that names
// nothing a text can hold (an unknown name, 0, a surrogate, a value above
// U+10FFFF) is no reference: its text stays as written.

#include <cstdint>
#include <string_view>

namespace nubrio {

struct CharacterReference {
  char32_t codePoint = 0;
  std::uint32_t length = 0;  // units of the text it takes, "&" and ";" included
};

// Reads the reference at the start of text. The ";" is required unless
// semicolonOptionalAtEnd is set and the text ends right after the name or
// number (a reference token cut by the end of the text).
[[nodiscard]] bool ReadCharacterReferenceAt(std::u16string_view text, bool semicolonOptionalAtEnd,
                                            CharacterReference& reference);

// The UTF-16 units of a code point (one, or a surrogate pair above U+FFFF);
// returns how many.
[[nodiscard]] std::uint32_t EncodeUtf16(char32_t codePoint, char16_t (&units)[2]);

[[nodiscard]] constexpr bool IsAsciiAlnum(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

}  // namespace nubrio
