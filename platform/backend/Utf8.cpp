/*
 * Converts between UTF-8 and UTF-16 in two passes each way: the first counts the output, the
 * second fills a string of exactly that size.
 */
#include "platform/backend/Utf8.h"

#include <climits>

#include "platform/text/MultiByte.h"
#include "platform/text/Utf8Codec.h"

namespace nubrio::platform {

std::u16string Utf8ToUtf16(std::string_view text) {
  // The conversion takes its length as an int, so longer text gives an empty string, as a failed
  // count does.
  if (text.empty() || text.size() > INT_MAX) {
    return {};
  }
  int length = static_cast<int>(text.size());
  int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::u16string out(static_cast<size_t>(units > 0 ? units : 0), u'\0');
  if (units > 0) {
    (void)MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), units);
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  OutputSink<char> measure(nullptr, 0);
  EncodeUtf8(std::span<const char16_t>(text.data(), text.size()), measure);
  std::string out(measure.Count(), '\0');
  OutputSink<char> sink(out.data(), out.size());
  EncodeUtf8(std::span<const char16_t>(text.data(), text.size()), sink);
  return out;
}

}  // namespace nubrio::platform
