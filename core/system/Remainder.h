#pragma once

// fmod, without the library's general algorithm when both numbers are whole
// and fit 53 bits: then the remainder of the integers is exact, and is what
// fmod answers (the dividend's sign, -0 for a zero remainder of a negative
// dividend). Scripts and the calendar take remainders of whole numbers on
// every date field and loop counter.

#include <cmath>
#include <cstdint>

namespace nubrio {

[[nodiscard]] inline double Remainder(double x, double y) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (x > -kExact && x < kExact && y > -kExact && y < kExact && y != 0) {
    const auto a = static_cast<std::int64_t>(x);
    const auto b = static_cast<std::int64_t>(y);
    if (static_cast<double>(a) == x && static_cast<double>(b) == y) {
      const std::int64_t r = a % b;
      return r == 0 ? std::copysign(0.0, x) : static_cast<double>(r);
    }
  }
  return std::fmod(x, y);
}

}  // namespace nubrio
