// Number parsing and formatting of string slices.
#include <algorithm>

#include "core/text/StringSlice.h"
#include "platform/AsciiDigits.h"

namespace nubrio {

namespace {

// The value from which one more digit would overflow 32 bits.
std::uint32_t OverflowLimit(std::uint32_t base) {
  switch (base) {
    case 2:
      return 0x80000000u;
    case 8:
      return 0x20000000u;
    case 10:
      return 429496730u;
    case 16:
      return 0x10000000u;
    default:
      return 0xFFFFFFFFu / base + 1;
  }
}

bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\u00A0';
}

// Parses the digits of text in base; the caller has checked the base.
bool ParseDigits(std::u16string_view text, std::uint32_t base, std::uint32_t& value) {
  const std::uint32_t limit = OverflowLimit(base);
  std::uint32_t result = 0;
  for (char16_t unit : text) {
    const int digit = platform::AsciiDigitValue(unit);
    if (digit < 0 || static_cast<std::uint32_t>(digit) >= base || result >= limit) {
      return false;
    }
    // A base above 16 can still pass the limit test and overflow in the last
    // step; 64 bits catch that.
    const std::uint64_t next = std::uint64_t{result} * base + static_cast<std::uint32_t>(digit);
    if (next > 0xFFFFFFFFu) {
      return false;
    }
    result = static_cast<std::uint32_t>(next);
  }
  value = result;
  return true;
}

// Writes the digits of value, most significant first, upper-case letters
// above 9; returns how many.
std::uint32_t FormatDigits(std::uint32_t value, std::uint32_t base, char16_t* out) {
  std::uint32_t count = 0;
  do {
    const std::uint32_t digit = value % base;
    out[count++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + digit - 10);
    value /= base;
  } while (value != 0);
  std::reverse(out, out + count);
  return count;
}

}  // namespace

bool StringSlice::ParseUnsigned(std::uint32_t base, std::uint32_t& value) const {
  if (base == 0) {
    return false;
  }
  if (IsEmpty()) {
    value = 0;
    return false;
  }
  return ParseDigits(View(), base, value);
}

bool StringSlice::ParseInteger(std::uint32_t base, std::int32_t& value) const {
  if (IsEmpty() || base == 0) {
    return false;
  }
  std::u16string_view digits = View();
  const bool negative = digits[0] == u'-';
  if (negative || digits[0] == u'+') {
    digits.remove_prefix(1);
    while (!digits.empty() && IsBlank(digits[0])) {
      digits.remove_prefix(1);
    }
  }
  std::uint32_t magnitude = 0;
  if (digits.empty() || !ParseDigits(digits, base, magnitude) || magnitude >= 0x80000000u) {
    return false;
  }
  value = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
  return true;
}

bool StringSlice::AppendUnsigned(std::uint32_t value, std::uint32_t base) {
  if (base < 2 || base > 36) {
    return false;
  }
  char16_t digits[32];
  const std::uint32_t count = FormatDigits(value, base, digits);
  return AppendChars(digits, count);
}

bool StringSlice::AppendSigned(std::int32_t value) {
  char16_t text[12];
  std::uint32_t count = 0;
  if (value < 0) {
    text[count++] = u'-';
  }
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  count += FormatDigits(magnitude, 10, text + count);
  return AppendChars(text, count);
}

void StringSlice::Trim(bool leading, bool trailing) {
  if (leading) {
    while (m_length > 0 && IsBlank(Data()[0])) {
      ++m_start;
      --m_length;
    }
  }
  if (trailing) {
    while (m_length > 0 && IsBlank(Data()[m_length - 1])) {
      --m_length;
    }
  }
}

}  // namespace nubrio
