/*
 * Escapes text for a script string literal and undoes it. Both functions first look for anything
 * to change and, finding nothing, hand the slice on as it came; otherwise they copy the runs
 * between changed characters into one reserved buffer. The out slice is assigned last, so a
 * failure leaves it as it was.
 */
#include "script/names/ScriptStringLiteral.h"

#include <algorithm>

namespace nubrio {

namespace {

bool NeedsEscape(char16_t c) { return c == u'\'' || c == u'"' || c == u'\\' || c == u'\r' || c == u'\n'; }

}  // namespace

bool ScriptEscapeStringLiteral(const StringSlice& text, StringSlice& out) {
  const std::u16string_view units = text.View();
  const auto count = static_cast<std::uint32_t>(std::count_if(units.begin(), units.end(), NeedsEscape));
  if (count == 0) {
    out = text;
    return true;
  }
  StringSlice result;
  // Each escape adds one unit: a'b has 3 units and 1 escape, so 4 are reserved.
  if (!result.Reserve(text.Length() + count)) {
    return false;
  }
  std::size_t copied = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!NeedsEscape(units[i])) {
      continue;
    }
    const char16_t escaped[2] = {u'\\', units[i] == u'\r' ? u'r' : units[i] == u'\n' ? u'n' : units[i]};
    if (!result.AppendChars(units.substr(copied, i - copied)) || !result.AppendChars(escaped, 2)) {
      return false;
    }
    copied = i + 1;
  }
  if (!result.AppendChars(units.substr(copied))) {
    return false;
  }
  out = std::move(result);
  return true;
}

bool ScriptUnescapeStringLiteral(const StringSlice& text, StringSlice& out) {
  const std::u16string_view units = text.View();
  if (units.find(u'\\') == std::u16string_view::npos) {
    out = text;
    return true;
  }
  StringSlice result;
  if (!result.Reserve(text.Length())) {
    return false;
  }
  std::size_t copied = 0;
  for (std::size_t at = units.find(u'\\'); at != std::u16string_view::npos; at = units.find(u'\\', copied)) {
    if (!result.AppendChars(units.substr(copied, at - copied))) {
      return false;
    }
    copied = at + 1;
    if (at + 1 >= units.size()) {
      break;
    }
    const char16_t next = units[at + 1];
    const char16_t meant = next == u'r' ? u'\r' : next == u'n' ? u'\n' : next;
    // After an unknown escape copied stays just past the backslash, so \q leaves the q to the next
    // run. A known one is skipped whole, so the second backslash of a pair starts no escape.
    if (next == u'\\' || next == u'\'' || next == u'"' || next == u'r' || next == u'n') {
      if (!result.AppendChars(&meant, 1)) {
        return false;
      }
      copied = at + 2;
    }
  }
  if (!result.AppendChars(units.substr(std::min(copied, units.size())))) {
    return false;
  }
  out = std::move(result);
  return true;
}

}  // namespace nubrio
