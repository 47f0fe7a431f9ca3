/*
 * Turns a text into a name unit by unit over UTF-16, so a surrogate pair becomes two underscores.
 */
#include "database/engine/MakeIdentifier.h"

#include <algorithm>

namespace nubrio {

namespace {

constexpr std::uint32_t kMaxLength = 32;

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

bool MakeIdentifier(const StringSlice& text, StringSlice& identifier) {
  const std::u16string_view units = text.View().substr(0, std::min(text.Length(), kMaxLength));
  identifier.Release();
  // Also true for an empty text, so the copy below has at least one unit; "--" stops here, while
  // "a-b" goes on to become "a_b".
  if (std::none_of(units.begin(), units.end(), IsAsciiLetterOrDigit)) {
    return true;
  }
  char16_t* out = identifier.GetWritable(0, static_cast<std::uint32_t>(units.size()));
  if (out == nullptr) {
    return false;
  }
  std::transform(units.begin(), units.end(), out,
                 [](char16_t c) { return IsAsciiLetterOrDigit(c) ? c : u'_'; });
  return true;
}

}  // namespace nubrio
