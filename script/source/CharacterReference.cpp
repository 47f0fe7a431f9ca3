#include "script/source/CharacterReference.h"

#include "core/keywords/EntityName.h"

namespace nubrio {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

int DigitValue(char16_t c, bool hexadecimal) {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  if (hexadecimal && c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  if (hexadecimal && c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return -1;
}

bool CanStandInText(char32_t c) { return c != 0 && c <= kLastCodePoint && (c < 0xD800 || c > 0xDFFF); }

// Reads digits from at; the value saturates above the last code point, so a
// long run of digits cannot wrap round to a valid one.
std::size_t ReadNumber(std::u16string_view text, std::size_t at, bool hexadecimal, char32_t& value) {
  const std::size_t start = at;
  value = 0;
  for (int digit = 0; at < text.size() && (digit = DigitValue(text[at], hexadecimal)) >= 0; ++at) {
    const char32_t next = value * (hexadecimal ? 16 : 10) + static_cast<char32_t>(digit);
    value = next > kLastCodePoint ? kLastCodePoint + 1 : next;
  }
  return at - start;
}

}  // namespace

bool ReadCharacterReferenceAt(std::u16string_view text, bool semicolonOptionalAtEnd, CharacterReference& reference) {
  reference = {};
  if (text.size() < 2 || text[0] != u'&') {
    return false;
  }
  std::size_t at = 1;
  char32_t value = 0;
  if (text[1] == u'#') {
    const bool hexadecimal = text.size() > 2 && (text[2] == u'x' || text[2] == u'X');
    at = hexadecimal ? 3 : 2;
    const std::size_t digits = ReadNumber(text, at, hexadecimal, value);
    if (digits == 0 || !CanStandInText(value)) {
      return false;
    }
    at += digits;
  } else {
    while (at < text.size() && IsAsciiAlnum(text[at])) {
      ++at;
    }
    const EntityName name = LookupEntityName(text.substr(1, at - 1));
    if (at == 1 || name == EntityName::None) {
      return false;
    }
    value = GetEntityNameCodePoint(static_cast<std::uint32_t>(name));
  }
  if (at < text.size() && text[at] == u';') {
    ++at;
  } else if (!(semicolonOptionalAtEnd && at == text.size())) {
    return false;
  }
  reference.codePoint = value;
  reference.length = static_cast<std::uint32_t>(at);
  return true;
}

std::uint32_t EncodeUtf16(char32_t codePoint, char16_t (&units)[2]) {
  if (codePoint < 0x10000) {
    units[0] = static_cast<char16_t>(codePoint);
    return 1;
  }
  const char32_t offset = codePoint - 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
  return 2;
}

}  // namespace nubrio
