#include <gtest/gtest.h>

#include <cstdint>

#include "platform/AsciiDigits.h"

namespace nubrio::platform {
namespace {

// The edges of each run of digits and letters, their neighbours, and units
// whose low byte is a digit.
TEST(AsciiDigits, DigitsAndLettersTakeTheirValuesAndNothingElseDoes) {
  const struct {
    char32_t unit;
    int digit;
    int hex;
  } cases[] = {
      {U'0', 0, 0},   {U'9', 9, 9},    {U'a', 10, 10},   {U'f', 15, 15},    {U'A', 10, 10},
      {U'F', 15, 15}, {U'g', 16, -1},  {U'G', 16, -1},   {U'z', 35, -1},    {U'Z', 35, -1},
      {U'/', -1, -1}, {U':', -1, -1},  {U'@', -1, -1},   {U'[', -1, -1},    {U'`', -1, -1},
      {U'{', -1, -1}, {0x130, -1, -1}, {0xFF10, -1, -1}, {0x10041, -1, -1}, {0, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiDigitValue(c.unit), c.digit) << static_cast<std::uint32_t>(c.unit);
    EXPECT_EQ(HexDigitValue(c.unit), c.hex) << static_cast<std::uint32_t>(c.unit);
  }
}

}  // namespace
}  // namespace nubrio::platform
