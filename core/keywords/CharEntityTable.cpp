/*
 * Turns a character reference at the start of a text into its code point, and finds entity rows by
 * code point. Both ParseCharReference overloads run one template, which first looks for the
 * closing semicolon and then takes the numeric path or the name lookup. A result of 0 means no
 * usable reference; consumed is then 0 too, so a caller can tell that nothing was read.
 */
#include "core/keywords/CharEntityTable.h"

#include <algorithm>

#include "core/keywords/EntityName.h"
#include "platform/AsciiDigits.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kNoBreakSpaceId = static_cast<std::uint32_t>(EntityName::nbsp);
constexpr std::uint32_t kMaxReferenceLength = 15;  // "&", the name or number and ";"
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::uint32_t kMinNameLength = 2;

bool IsAsciiLetterOrDigit(std::uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The number of digits in [from, end), all of base; 0 when one is not a
// digit, there is none, or the value passes the last code point.
std::uint32_t ParseNumber(const auto& text, std::uint32_t from, std::uint32_t end, std::uint32_t base) {
  if (from >= end) {
    return 0;
  }
  std::uint32_t value = 0;
  for (std::uint32_t i = from; i < end; ++i) {
    const int digit = platform::AsciiDigitValue(static_cast<std::uint32_t>(text[i]));
    if (digit < 0 || static_cast<std::uint32_t>(digit) >= base) {
      return 0;
    }
    value = value * base + static_cast<std::uint32_t>(digit);
    // Checked after each digit, so the next multiplication by at most 16 cannot overflow 32 bits.
    if (value > kMaxCodePoint) {
      return 0;
    }
  }
  // This is the parsed value, so a reference to number 0 is refused just like a malformed one.
  return value;
}

template <class Text>
std::uint32_t ParseReference(const Text& text, std::uint32_t& consumed) {
  consumed = 0;
  if (text.empty() || text[0] != '&') {
    return 0;
  }
  // The limit stops a stray ampersand from scanning a long text, and it also keeps the name within
  // its buffer: the semicolon is at index 14 at the latest, leaving at most 13 characters.
  const std::uint32_t limit = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), kMaxReferenceLength));
  std::uint32_t end = 1;
  while (end < limit && text[end] != ';') {
    ++end;
  }
  if (end >= limit) {
    return 0;
  }
  std::uint32_t code = 0;
  if (end > 1 && text[1] == '#') {
    const bool hex = end > 2 && (text[2] == 'x' || text[2] == 'X');
    code = hex ? ParseNumber(text, 3, end, 16) : ParseNumber(text, 2, end, 10);
  } else if (end - 1 >= kMinNameLength) {
    char16_t name[kMaxReferenceLength];
    for (std::uint32_t i = 1; i < end; ++i) {
      const auto c = static_cast<std::uint32_t>(text[i]);
      if (!IsAsciiLetterOrDigit(c)) {
        return 0;
      }
      name[i - 1] = static_cast<char16_t>(c);
    }
    code = CharEntityTable::GetCode(
        static_cast<std::uint32_t>(LookupEntityName(std::u16string_view(name, end - 1))));
  }
  // A numeric reference can spell half of a surrogate pair, which is not a character by itself.
  if (code == 0 || IsSurrogate(code)) {
    return 0;
  }
  // The semicolon at index end is included: for &#65; end is 4 and consumed becomes 5.
  consumed = end + 1;
  return code;
}

}  // namespace

std::uint32_t CharEntityTable::GetCode(std::uint32_t id) { return GetEntityNameCodePoint(id); }

std::u16string_view CharEntityTable::GetRow(std::uint32_t id) {
  const std::u16string_view replacement = GetEntityNameReplacement(id);
  return replacement == u" " ? GetEntityNameReplacement(kNoBreakSpaceId) : replacement;
}

std::uint32_t CharEntityTable::Find(std::uint32_t codePoint) {
  // The binary search relies on code points ascending with the row id. Starting at 1 keeps 0 free
  // for not found, and high can drop to 0 but not wrap below it.
  std::uint32_t low = 1;
  std::uint32_t high = kRowCount - 1;
  while (low <= high) {
    const std::uint32_t middle = (low + high) / 2;
    const std::uint32_t code = GetCode(middle);
    if (code == codePoint) {
      return middle;
    }
    if (code < codePoint) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}

std::uint32_t ParseCharReference(std::u16string_view text, std::uint32_t& consumed) {
  return ParseReference(text, consumed);
}

std::uint32_t ParseCharReference(std::span<const std::uint8_t> text, std::uint32_t& consumed) {
  return ParseReference(text, consumed);
}

}  // namespace nubrio
