// Decodes and encodes arbitrary text as URIs and URI components (the
// script's decodeURI family and the page code's query strings take it from
// pages). Checks that a failed call leaves the text untouched and that a
// component always decodes back to what was encoded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/text/StringSlice.h"
#include "fuzz/FuzzCheck.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const bool component = (data[0] & 1) != 0;
  std::vector<char16_t> units((size - 1) / 2);
  if (!units.empty()) {
    std::memcpy(units.data(), data + 1, units.size() * 2);
  }
  const std::u16string_view text(units.data(), units.size());

  nubrio::StringSlice decoded(text);
  if (!decoded.EscapeUri(false, component)) {
    Check(decoded.View() == text);
  }

  nubrio::StringSlice encoded(text);
  Check(encoded.EscapeUri(true, true));
  for (char16_t unit : encoded.View()) {
    Check(unit >= 256 || unit == u'%' || unit > 0x20);
  }
  Check(encoded.EscapeUri(false, true));
  Check(encoded.View() == text);
  return 0;
}
