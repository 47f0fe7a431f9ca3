/*
 * Compares Remainder with std::fmod over a table of operand pairs. The pairs cover both signs,
 * zeros, infinities, NaN and magnitudes around the limit of exact whole numbers. Expected values
 * come from fmod at run time, so the table holds operands only.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/system/Remainder.h"

namespace nubrio {
namespace {

// Whole numbers take the quick way, the rest fmod's; both answer alike,
// signs of zero included.
TEST(Remainder, AnswersAsFmod) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double cases[][2] = {
      {7, 3},
      {-7, 3},
      {7, -3},
      {-6, 3},
      {6, -3},
      {0, 5},
      {-0.0, 5},
      {7.5, 2},
      {-7.5, 2},
      {5, 0},
      {0, 0},
      {kInfinity, 3},
      {3, kInfinity},
      {kNaN, 3},
      {3, kNaN},
      {1e300, 7},
      {9007199254740993.0, 10},
      {9007199254740991.0, 10},
      {-9007199254740991.0, 7},
      {2147483648.0, 60},
      {1e15, 86400000},
  };
  for (const auto& c : cases) {
    const double expected = std::fmod(c[0], c[1]);
    const double got = Remainder(c[0], c[1]);
    // NaN compares unequal even to itself, so it needs a check of its own.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << c[0] << " % " << c[1];
    } else {
      EXPECT_EQ(got, expected) << c[0] << " % " << c[1];
      // EXPECT_EQ takes -0.0 and 0.0 as equal; only the sign bit tells them apart.
      EXPECT_EQ(std::signbit(got), std::signbit(expected)) << c[0] << " % " << c[1];
    }
  }
}

}  // namespace
}  // namespace nubrio
