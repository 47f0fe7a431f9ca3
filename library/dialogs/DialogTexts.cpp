/*
 * Builds a number's decimal text by putting digits in front, lowest first.
 */
#include "library/dialogs/DialogTexts.h"

namespace nubrio {

std::u16string DecimalText(std::int64_t value) {
  const bool negative = value < 0;
  // Negating as unsigned keeps the smallest int64 from overflowing; zero still yields "0".
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return negative ? u"-" + text : text;
}

}  // namespace nubrio
