/*
 * Turns a double into script-language text by one of two routes. Whole numbers below 2^31 are
 * written straight from an integer; other finite values go through sixteen decimal digits and an
 * exponent, which are then laid out in fixed or exponent notation. FormatScriptNumber deals with
 * NaN, zero, sign and infinity first, because the digit step takes a logarithm and so needs a
 * positive finite value. One writer appends to the caller's buffer and supplies the returned
 * length; no terminating zero is added.
 */
#include "script/values/ScriptNumberText.h"

#include <cmath>

#include "script/values/ScriptNumberReader.h"

namespace nubrio {

namespace {

constexpr double kTwoTo31 = 2147483648.0;
constexpr std::uint64_t kHalfDigits = 100000000;  // 8 digits
constexpr double kLowestMantissa = 1e15;
constexpr double kMantissaEnd = 1e16;
// Scaling by more than this overflows the power of ten itself, so the
// smallest numbers are scaled in two steps.
constexpr std::int32_t kLargestSingleScale = 300;

// Put checks no bound, so the buffer must hold the longest text. That is 23 characters: a minus
// sign, 0., five zeros and fifteen digits, or a minus sign and the 22 digits of a number near
// 1e21.
class TextWriter {
 public:
  explicit TextWriter(char16_t (&text)[kScriptNumberTextSize]) : m_text(text) {}
  void Put(char16_t c) { m_text[m_length++] = c; }
  void Put(const char16_t* s) {
    while (*s != 0) {
      Put(*s++);
    }
  }
  // Decimal digits of value, at least width of them.
  void PutDigits(std::uint64_t value, std::uint32_t width) {
    char16_t digits[20];
    std::uint32_t count = 0;
    do {
      digits[count++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count < width) {
      digits[count++] = u'0';
    }
    while (count > 0) {
      Put(digits[--count]);
    }
  }
  [[nodiscard]] std::uint32_t Length() const { return m_length; }

 private:
  char16_t (&m_text)[kScriptNumberTextSize];
  std::uint32_t m_length = 0;
};

double Scale(double x, std::int32_t exponent) {
  // For 5e-324 the exponent is 339, taken as 300 and then 39.
  if (exponent > kLargestSingleScale) {
    return x * ScriptPowerOfTen(kLargestSingleScale) * ScriptPowerOfTen(exponent - kLargestSingleScale);
  }
  return x * ScriptPowerOfTen(exponent);
}

// The 16 digits of x (the last rounded away to 0) and its decimal exponent.
// floor(log10 x) may be one off near a power of ten; the mantissa tells, and
// a rounding carry that makes 17 digits moves into the exponent.
void SixteenDigits(double x, char16_t (&digits)[16], std::int32_t& exponent) {
  exponent = static_cast<std::int32_t>(std::floor(std::log10(x)));
  double m = Scale(x, 15 - exponent);
  // Each try scales x afresh, so rounding errors do not pile up. Two scalings round separately and
  // could disagree at a boundary, so the tries are limited and the step below settles what is
  // left.
  for (int tries = 0; tries < 2 && (m >= kMantissaEnd || m < kLowestMantissa); ++tries) {
    exponent += m >= kMantissaEnd ? 1 : -1;
    m = Scale(x, 15 - exponent);
  }
  if (m >= kMantissaEnd) {
    m /= 10;
    ++exponent;
  } else if (m < kLowestMantissa) {
    m *= 10;
    --exponent;
  }
  const auto whole = static_cast<std::uint64_t>(m);
  std::uint64_t hi = whole / kHalfDigits;
  std::uint64_t lo = whole % kHalfDigits;
  const std::uint64_t last = lo % 10;
  lo -= last;
  // Rounding at the sixteenth digit can carry through both halves: 9999999999999999 gives lo
  // 100000000, then hi 100000000, which becomes 10000000 with the exponent one higher.
  if (last >= 5) {
    lo += 10;
  }
  if (lo >= kHalfDigits) {
    ++hi;
    lo -= kHalfDigits;
  }
  if (hi >= kHalfDigits) {
    hi /= 10;
    ++exponent;
  }
  for (int i = 7; i >= 0; --i) {
    digits[i] = static_cast<char16_t>(u'0' + hi % 10);
    hi /= 10;
    digits[8 + i] = static_cast<char16_t>(u'0' + lo % 10);
    lo /= 10;
  }
}

void PutPlaced(TextWriter& out, const char16_t (&digits)[16], std::int32_t exponent) {
  if (exponent >= 16 && exponent < 22) {
    for (char16_t digit : digits) {
      out.Put(digit);
    }
    for (std::int32_t i = 15; i < exponent; ++i) {
      out.Put(u'0');
    }
    return;
  }
  std::int32_t significant = 16;
  while (significant > 1 && digits[significant - 1] == u'0') {
    --significant;
  }
  if (exponent >= 0 && exponent < 16) {
    // Runs to the end of the whole part even when the digits left are zeros: 3e9 has one
    // significant digit but prints ten.
    for (std::int32_t i = 0; i < significant || i <= exponent; ++i) {
      if (i == exponent + 1) {
        out.Put(u'.');
      }
      out.Put(i < 16 ? digits[i] : u'0');
    }
    return;
  }
  if (exponent >= -6 && exponent < 0) {
    out.Put(u"0.");
    for (std::int32_t i = 0; i < -exponent - 1; ++i) {
      out.Put(u'0');
    }
    for (std::int32_t i = 0; i < significant; ++i) {
      out.Put(digits[i]);
    }
    return;
  }
  out.Put(digits[0]);
  if (significant > 1) {
    out.Put(u'.');
    for (std::int32_t i = 1; i < significant; ++i) {
      out.Put(digits[i]);
    }
  }
  out.Put(u'e');
  if (exponent < 0) {
    out.Put(u'-');
  }
  out.PutDigits(static_cast<std::uint64_t>(exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent), 1);
}

}  // namespace

std::uint32_t FormatScriptNumber(double x, char16_t (&text)[kScriptNumberTextSize]) {
  TextWriter out(text);
  if (std::isnan(x)) {
    out.Put(u"NaN");
    return out.Length();
  }
  // Catches -0 too, which prints as 0; the logarithm of zero would give no usable exponent.
  if (x == 0) {
    out.Put(u'0');
    return out.Length();
  }
  if (x < 0) {
    out.Put(u'-');
    x = -x;
  }
  if (std::isinf(x)) {
    out.Put(u"Infinity");
  } else if (x < kTwoTo31 && x == std::trunc(x)) {
    out.PutDigits(static_cast<std::uint64_t>(x), 1);
  } else {
    char16_t digits[16];
    std::int32_t exponent = 0;
    SixteenDigits(x, digits, exponent);
    PutPlaced(out, digits, exponent);
  }
  return out.Length();
}

}  // namespace nubrio
