// Parses arbitrary text as a date (script Date.parse and database fields
// hand page text to it) in every mode, and checks that a time it accepts is
// a valid time value that formats and reads back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/text/TextString.h"
#include "core/time/TimeValue.h"
#include "fuzz/FuzzCheck.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 512) {
    return 0;
  }
  const bool lenient = (data[0] & 1) != 0;
  const bool tryIso = (data[0] & 2) != 0;
  // Bit 2 reads the rest as UTF-16, else as one byte per character.
  std::vector<char16_t> units;
  if ((data[0] & 4) != 0) {
    units.resize((size - 1) / 2);
    if (!units.empty()) {
      std::memcpy(units.data(), data + 1, units.size() * 2);
    }
  } else {
    units.assign(data + 1, data + size);
  }
  const nubrio::TimeValue t = nubrio::TimeValue::Parse({units.data(), units.size()}, lenient, tryIso);
  if (!t.IsValid()) {
    return 0;
  }
  Check(std::fabs(t.Value()) < nubrio::TimeValue::kMaxMagnitude && std::floor(t.Value()) == t.Value());
  nubrio::TextString text;
  Check(t.Format(text, true, true, true, nubrio::TimeStyle::Utc));
  const nubrio::TimeValue again = nubrio::TimeValue::Parse(text.GetWide(), false, false);
  Check(again.IsValid() && again.Value() == std::floor(t.Value() / 1000) * 1000);
  return 0;
}
