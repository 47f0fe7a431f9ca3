/*
 * Turns the text arguments of a page request into numbers and optional texts, with the checks on
 * index, digits and range made before a value is handed out.
 */
#include "reader/view/RequestArguments.h"

namespace nubrio {

bool ReadDecimalArgument(const HostCommand& request, std::uint32_t index, std::uint32_t& value) {
  if (index >= request.Count()) {
    return false;
  }
  const std::u16string_view text = request.At(index).text.View();
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. Leading zeros count
  // towards the ten.
  if (text.empty() || text.size() > 10) {
    return false;
  }
  std::uint64_t number = 0;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') {
      return false;
    }
    number = number * 10 + static_cast<std::uint64_t>(unit - u'0');
  }
  // 4294967295 passes and 4294967296 is refused; value is written only after this test.
  if (number > 0xFFFFFFFF) {
    return false;
  }
  value = static_cast<std::uint32_t>(number);
  return true;
}

bool ReadOptionalNumber(const HostCommand& request, std::int32_t index, std::uint32_t& value) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= request.Count()) {
    return true;
  }
  return ReadDecimalArgument(request, static_cast<std::uint32_t>(index), value);
}

StringSlice OptionalText(const HostCommand& request, std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= request.Count()) {
    return StringSlice();
  }
  return request.At(static_cast<std::uint32_t>(index)).text;
}

}  // namespace nubrio
