/*
 * Turns script text into numbers in layers. ScriptTextToNumber trims the text, takes the sign and
 * turns commas into points, then hands the rest to ReadScriptReal. That splits it at the point and
 * the exponent mark, has ReadScriptInteger read the digits on either side, and joins the parts
 * with ScriptPowerOfTen. Bad text is reported as false from layer to layer and becomes NaN only at
 * the top. The functions share no state beyond constant tables.
 */
#include "script/values/ScriptNumberReader.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/AsciiDigits.h"

namespace nubrio {

namespace {

constexpr double kPositivePowers[9] = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256};
constexpr double kNegativePowers[9] = {1e-1, 1e-2, 1e-4, 1e-8, 1e-16, 1e-32, 1e-64, 1e-128, 1e-256};
// The nine table entries stand for the nine bits of an exponent, so the largest sum is 1 + 2 + 4 +
// ... + 256 = 511.
constexpr std::int32_t kLargestTabledExponent = 511;
// Fraction digits past these cannot move a double, and would only overflow
// the integer reader.
constexpr std::size_t kFractionDigitsKept = 40;
// Exponents are read up to this; anything larger overflows or vanishes anyway.
constexpr std::int32_t kExponentCap = 100000;
constexpr std::size_t kShortText = 64;

// The most digits whose every value fits a signed 32-bit integer.
std::uint32_t SafeDigitCount(std::uint32_t base) {
  std::uint32_t count = 0;
  for (std::uint64_t power = base; power <= 0x80000000u; power *= base) {
    ++count;
  }
  return count;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool ReadExponent(std::u16string_view text, std::int32_t& exponent) {
  bool negative = false;
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
    negative = text[0] == u'-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  std::int32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      return false;
    }
    // Capping at each digit keeps the next value * 10 far inside 32 bits, however many digits
    // follow.
    value = std::min(value * 10 + (c - u'0'), kExponentCap);
  }
  exponent = negative ? -value : value;
  return true;
}

double ReadingValue(const ScriptIntegerReading& reading) {
  return reading.isInteger ? static_cast<double>(reading.integer) : reading.number;
}

}  // namespace

double ScriptPowerOfTen(std::int32_t n) {
  const double* powers = n < 0 ? kNegativePowers : kPositivePowers;
  // Negated as unsigned, because negating the lowest 32-bit integer as signed would overflow.
  const std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  if (magnitude > kLargestTabledExponent) {
    // 1e256 squared overflows to infinity and 1e-256 squared vanishes to 0, which is what such
    // exponents should give.
    return powers[8] * powers[8];
  }
  double result = 1;
  for (std::uint32_t k = 0; k < 9; ++k) {
    // Each set bit multiplies in one power: 13 is 1 + 4 + 8, so the result is 1e1 * 1e4 * 1e8 =
    // 1e13.
    if ((magnitude & (1u << k)) != 0) {
      result *= powers[k];
    }
  }
  return result;
}

bool ReadScriptInteger(std::u16string_view text, std::uint32_t base, ScriptIntegerReading& reading) {
  reading = {};
  bool sawZero = false;
  if (base == 0) {
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
      base = 16;
      text.remove_prefix(2);
    } else if (!text.empty() && text[0] == u'0') {
      base = 8;
      // The prefix 0 is itself a digit, so "0" alone reads as 0. After "0x" no zero has been seen,
      // so "0x" alone is refused below.
      sawZero = true;
      text.remove_prefix(1);
    } else {
      base = 10;
    }
  }
  if (base < 2 || base > 36) {
    return false;
  }
  // Leading zeros are dropped so that they do not count towards the safe digit count;
  // "0000000000012" still reads as an integer.
  while (!text.empty() && text[0] == u'0') {
    sawZero = true;
    text.remove_prefix(1);
  }
  for (char16_t c : text) {
    // The unsigned cast makes a negative digit value huge, so this one comparison refuses it along
    // with digits too large for the base.
    if (static_cast<std::uint32_t>(platform::AsciiDigitValue(c)) >= base) {
      return false;
    }
  }
  const std::uint32_t chunk = SafeDigitCount(base);
  if (text.size() <= chunk) {
    if (text.empty() && !sawZero) {
      return false;
    }
    std::uint32_t value = 0;
    for (char16_t c : text) {
      value = value * base + static_cast<std::uint32_t>(platform::AsciiDigitValue(c));
    }
    reading.isInteger = true;
    reading.integer = static_cast<std::int32_t>(value);
    reading.number = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  double result = 0;
  // Each chunk is summed exactly in 32 bits and then joined on in double. For "1234567890" in base
  // 10 the chunks are 123456789 and 0; the second has one digit, so scale is 10 and the result
  // 1234567890.
  for (std::size_t at = 0; at < text.size(); at += chunk) {
    const std::u16string_view digits = text.substr(at, chunk);
    std::uint32_t value = 0;
    double scale = 1;
    for (char16_t c : digits) {
      value = value * base + static_cast<std::uint32_t>(platform::AsciiDigitValue(c));
      scale *= base;
    }
    result = result * scale + value;
  }
  if (std::isinf(result)) {
    return false;
  }
  reading.number = result;
  return true;
}

bool ReadScriptReal(std::u16string_view text, double& value) {
  const std::size_t point = text.find(u'.');
  std::size_t exponentMark = text.find(u'e');
  if (exponentMark == std::u16string_view::npos) {
    exponentMark = text.find(u'E');
  }
  // A point after the exponent mark, as in "1e2.5", is refused, since exponents are whole numbers.
  if (point != std::u16string_view::npos && exponentMark != std::u16string_view::npos && exponentMark < point) {
    return false;
  }
  // A mark that is not found is npos, the largest value, so the minimum picks whichever comes
  // first and the clamp below covers the case of neither.
  const std::size_t integerEnd = std::min(point, exponentMark);
  const std::u16string_view integerPart = text.substr(0, std::min(integerEnd, text.size()));
  std::u16string_view fraction;
  if (point != std::u16string_view::npos) {
    const std::size_t fractionEnd = std::min(exponentMark, text.size());
    fraction = text.substr(point + 1, fractionEnd - point - 1);
  }
  if (integerPart.empty() && fraction.empty()) {
    return false;
  }
  double result = 0;
  ScriptIntegerReading reading;
  if (!integerPart.empty()) {
    if (!ReadScriptInteger(integerPart, 10, reading)) {
      return false;
    }
    result = ReadingValue(reading);
  }
  if (!fraction.empty()) {
    const std::u16string_view kept = fraction.substr(0, kFractionDigitsKept);
    // The digits dropped from the value still have to be digits, or bad characters far to the
    // right would pass unnoticed.
    for (char16_t c : fraction.substr(kept.size())) {
      if (c < u'0' || c > u'9') {
        return false;
      }
    }
    if (!ReadScriptInteger(kept, 10, reading)) {
      return false;
    }
    // The fraction is read as an integer and scaled by its length, leading zeros included: "3.05"
    // gives 3 + 5 * 10^-2. With "e2" after it, the sum is then multiplied by 100 to give 305.
    result += ReadingValue(reading) * ScriptPowerOfTen(-static_cast<std::int32_t>(kept.size()));
  }
  if (exponentMark != std::u16string_view::npos) {
    std::int32_t exponent = 0;
    if (!ReadExponent(text.substr(exponentMark + 1), exponent)) {
      return false;
    }
    result *= ScriptPowerOfTen(exponent);
  }
  if (std::isinf(result)) {
    return false;
  }
  value = result;
  return true;
}

double ScriptTextToNumber(std::u16string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
    negative = text[0] == u'-';
    // Trimmed again, so blanks may stand between sign and digits: "- 5" is -5. A second sign is
    // left in the text and makes it NaN.
    text = Trimmed(text.substr(1));
  }
  if (text.empty()) {
    return negative ? -0.0 : 0.0;
  }
  // The commas are replaced in a copy, as the view cannot be written to. Up to 64 characters stay
  // on the stack; longer texts use the vector, which must live until the reading is done.
  char16_t shortCopy[kShortText];
  std::vector<char16_t> longCopy;
  char16_t* copy = shortCopy;
  if (text.size() > kShortText) {
    longCopy.resize(text.size());
    copy = longCopy.data();
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "1,5" reads as 1.5, while "1,234,5" gets two points, which ReadScriptReal refuses.
    copy[i] = text[i] == u',' ? u'.' : text[i];
  }
  double value = 0;
  if (!ReadScriptReal(std::u16string_view(copy, text.size()), value)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return negative ? -value : value;
}

}  // namespace nubrio
