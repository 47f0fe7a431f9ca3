#pragma once

// The number readers of the script language: integer literals in any base
// (by prefix: "0x" hexadecimal, a leading 0 octal), real literals, powers of
// ten, and the conversion of any text to a number that values use.

#include <cstdint>
#include <string_view>

namespace nubrio {

struct ScriptIntegerReading {
  // Texts of up to the base's safe digit count (9 decimal, 7 hexadecimal,
  // 10 octal, 31 binary) read as an integer; longer ones as a number.
  bool isInteger = false;
  std::int32_t integer = 0;
  double number = 0;  // NaN when the reading is an integer
};

// Reads digits in base 2..36, or by prefix with base 0. False when a
// character is no digit of the base, there is no digit, or the value
// overflows a double.
[[nodiscard]] bool ReadScriptInteger(std::u16string_view text, std::uint32_t base, ScriptIntegerReading& reading);

// An integer part, an optional "." and fraction digits, and an optional
// exponent ("e" or "E", a sign, digits), all decimal. False without digits
// before the point or after it, for a bad character, and for a value that
// overflows.
[[nodiscard]] bool ReadScriptReal(std::u16string_view text, double& value);

// 10^n as the product of stored powers 10^(2^k); the language's numbers are
// made and written with exactly these powers.
[[nodiscard]] double ScriptPowerOfTen(std::int32_t n);

// Any text as a number, as a value converts it: blanks trimmed, a sign,
// "," read as the decimal point; an empty text is 0 and a text that is not
// a number NaN.
[[nodiscard]] double ScriptTextToNumber(std::u16string_view text);

}  // namespace nubrio
