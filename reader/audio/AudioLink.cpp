/*
 * Splits an audio link into its name and its record numbers. ParseAudioLink cuts at the first "#"
 * and passes each piece between separators to ReadDecimal, which accepts any text, so a malformed
 * number becomes a value and not an error.
 */
#include "reader/audio/AudioLink.h"

#include <limits>

namespace nubrio {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

std::int32_t ReadDecimal(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
    negative = text[at] == u'-';
    ++at;
  }
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    // Held at 2147483648, one above the largest result, so that the smallest negative number still
    // fits and long digit runs cannot overflow the 64 bits.
    if (value > kLimit + 1) {
      value = kLimit + 1;
    }
  }
  if (negative) {
    return static_cast<std::int32_t>(-value);
  }
  return static_cast<std::int32_t>(value > kLimit ? kLimit : value);
}

}  // namespace

bool ParseAudioLink(const StringSlice& link, AudioLink& parsed) {
  parsed = AudioLink{};
  const std::u16string_view text = link.View();
  const std::size_t hash = text.find(u'#');
  if (hash == std::u16string_view::npos) {
    parsed.name = link;
    return true;
  }
  parsed.name.AssignRange(link, 0, static_cast<std::uint32_t>(hash));
  std::u16string_view numbers = text.substr(hash + 1);
  while (!numbers.empty() && parsed.records.size() < kMaxAudioLinkRecords) {
    // An empty piece before a separator reads as 0, but nothing is added after a final one: "3;;5"
    // gives 3, 0, 5 and "3;" gives 3.
    const std::size_t end = numbers.find_first_of(u";,");
    const std::u16string_view number = numbers.substr(0, end);
    if (end != std::u16string_view::npos || !number.empty()) {
      parsed.records.push_back(ReadDecimal(number));
    }
    numbers = end == std::u16string_view::npos ? std::u16string_view() : numbers.substr(end + 1);
  }
  return true;
}

}  // namespace nubrio
