// Writes the first 8 bytes, read as a double, as the script writes numbers
// and reads the text back: it must give the number within 15 digits. The
// rest of the input, as UTF-16 text, goes through every number reader, which
// must answer a number or NaN and never read past the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "script/builtins/MathObject.h"
#include "script/values/ScriptNumberReader.h"
#include "script/values/ScriptNumberText.h"

using nubrio::fuzz::Check;

namespace {

// Texts keep 15 significant digits; subnormal numbers hold fewer, and the
// largest numbers may round up past the largest double.
void CheckRoundTrip(double x) {
  char16_t units[nubrio::kScriptNumberTextSize];
  const std::uint32_t length = nubrio::FormatScriptNumber(x, units);
  Check(length > 0 && length <= nubrio::kScriptNumberTextSize);
  const double back = nubrio::ScriptTextToNumber(std::u16string_view(units, length));
  if (std::isnan(x)) {
    Check(std::isnan(back));
    return;
  }
  if (std::isinf(x)) {
    return;  // "Infinity" is no number text to read back
  }
  if (std::isnan(back) && std::fabs(x) > 1.79769313486231e308) {
    return;
  }
  Check(std::fabs(back - x) <= std::fabs(x) * 1e-14 + 1e-320);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) {
    return 0;
  }
  unsigned char bytes[8] = {};
  std::memcpy(bytes, data, size < 8 ? size : 8);
  double x = 0;
  std::memcpy(&x, bytes, sizeof x);
  CheckRoundTrip(x);

  std::u16string text;
  for (size_t i = 8; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  (void)nubrio::ScriptTextToNumber(text);
  double real = 0;
  (void)nubrio::ReadScriptReal(text, real);
  nubrio::ScriptIntegerReading reading;
  (void)nubrio::ReadScriptInteger(text, size % 38, reading);
  (void)nubrio::ParseScriptInt(text, size % 37);
  (void)nubrio::ParseScriptFloat(text);
  return 0;
}
