/*
 * Reads the compound layout arguments (a font with its size, a page size, a list of numbers) by
 * cutting them at their separators and giving each piece to ParseNumber. Results are written as
 * pieces are accepted, so they count only when the function returns true.
 */
#include "tools/nubrio-tool/LayoutArguments.h"

#include "platform/backend/Backend.h"

namespace nubrio::tool {
namespace {

bool ParseNumber(const std::string& digits, int low, int high, int& value) {
  // At most five digits and no sign, so std::stoi sees no more than 99999 and can neither throw
  // nor overflow.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::stoi(digits);
  return value >= low && value <= high;
}

}  // namespace

bool ParseFont(const std::string& text, MeasuringSurface::Faces& faces, int& size) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  const std::string family = text.substr(0, colon);
  if (family == "test") {
    faces = MeasuringSurface::Faces::kTest;
  } else if (family == "dejavu") {
    faces = MeasuringSurface::Faces::kDejaVu;
  } else {
    return false;
  }
  return ParseNumber(text.substr(colon + 1), 1, 127, size);
}

bool ParsePageSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  return x != std::string::npos &&
         ParseNumber(text.substr(0, x), platform::kMinScreenSide, platform::kMaxScreenSide, width) &&
         ParseNumber(text.substr(x + 1), platform::kMinScreenSide, platform::kMaxScreenSide, height);
}

// Requires exactly count numbers. The last piece runs to the end of the text, so for a count of 2,
// "1,2,3" leaves "2,3", which is refused for its comma, and "1" fails for want of one.
bool ParseNumbers(const std::string& text, int* numbers, int count, int low, int high) {
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t comma = i + 1 < count ? text.find(',', at) : text.size();
    if (comma == std::string::npos || !ParseNumber(text.substr(at, comma - at), low, high, numbers[i])) {
      return false;
    }
    at = comma + 1;
  }
  return true;
}

}  // namespace nubrio::tool
