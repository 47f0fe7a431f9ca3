#include "platform/backend/Utf8.h"

#include <climits>

#include "platform/text/MultiByte.h"

namespace nubrio::platform {

std::u16string Utf8ToUtf16(std::string_view text) {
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

}  // namespace nubrio::platform
