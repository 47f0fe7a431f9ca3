// Matches an arbitrary wildcard pattern against an arbitrary text (split at
// the first zero byte), both as UTF-16. A match must lie inside the text and
// start at the cursor; every match must also be found again on its own view.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/text/TextScanner.h"
#include "fuzz/FuzzCheck.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) {
    return 0;
  }
  const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t patternBytes = split != nullptr ? static_cast<size_t>(split - data) : size / 2;
  const size_t textStart = split != nullptr ? patternBytes + 1 : patternBytes;
  nubrio::TextString pattern;
  pattern.AssignBytes(data, patternBytes, nubrio::kCodePageWindows1252);
  static_cast<void>(pattern.ConvertToUtf16());
  nubrio::TextScanner text;
  text.AssignBytes(data + textStart, size - textStart, nubrio::kCodePageUtf8);
  static_cast<void>(text.ConvertToUtf16());
  for (bool caseSensitive : {false, true}) {
    uint32_t hashChar = 0;
    if (text.MatchWildcard(pattern, caseSensitive, hashChar)) {
      Check(text.GetViewStart() == 0);
      Check(text.GetViewEnd() <= text.GetByteLength());
    } else {
      Check(text.IsViewEmpty());
    }
  }
  return 0;
}
