/*
 * Checks the conversion between doubles and script text in both directions. Tables of literal
 * cases pin down the writer, the integer reader, the general text reader and the power-of-ten
 * helper, with the range limits among them. A stored corpus adds a round trip: each text is read
 * with strtod and must come back from the writer unchanged. Where node is installed, the corpus is
 * also compared with fresh output of its generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "script/values/ScriptNumberReader.h"
#include "script/values/ScriptNumberText.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The writer reports a length, so the string is built from exactly that many units without looking
// for a terminator. Each UTF-16 unit is narrowed to a char, which loses nothing for the ASCII
// texts expected here.
std::string Text(double x) {
  char16_t units[kScriptNumberTextSize];
  const std::uint32_t length = FormatScriptNumber(x, units);
  return std::string(units, units + length);
}

TEST(ScriptNumberText, WritesAtMostFifteenDigits) {
  struct Case {
    double x;
    const char* text;
  };
  // Rounding to 15 digits turns 123456789012345678 into 123456789012346, and zeros then fill the
  // three places lost. Plain notation still holds at 1e21 and at 0.000001, while 1e22 and 1.5e-7
  // take an exponent. Negative zero loses its sign.
  const Case cases[] = {
      {123.456, "123.456"},
      {1.0 / 3, "0.333333333333333"},
      {-2.5, "-2.5"},
      {2147483648.0, "2147483648"},
      {0.1, "0.1"},
      {1e21, "1000000000000000000000"},
      {1e22, "1e22"},
      {1.5e-7, "1.5e-7"},
      {0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {-2147483648.0, "-2147483648"},
      {2147483647.0, "2147483647"},
      {0.000001, "0.000001"},
      {1e16, "10000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {1.7976931348623157e308, "1.79769313486232e308"},
      {-1e-300, "-1e-300"},
      // A rounding carry that makes a 17th digit moves into the exponent.
      {9.999999999999998, "10"},
      {0.9999999999999999, "1"},
      {99999.99999999999, "100000"},
      // floor(log10 x) one too large near a power of ten.
      {9.9999999999999e289, "9.9999999999999e289"},
      // Below about 1e-292 the power of ten that scales x overflows alone.
      {1e-300, "1e-300"},
      {2.2250738585072014e-308, "2.2250738585072e-308"},
      // Subnormal numbers are not integers.
      {5e-324, "4.94065645841247e-324"},
      {1e-310, "9.99999999999997e-311"},  // a subnormal holds fewer digits than that
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.x), c.text) << c.text;
  }
}

// Doubles of at most 15 significant digits in [1e-7, 1e21), as the
// reference engine writes them (tests/fixtures/gen/number_texts.js).
TEST(ScriptNumberText, AgreesWithTheReferenceEngine) {
  std::ifstream corpus(test::SourcePath("tests/fixtures/script/number-texts.txt"));
  ASSERT_TRUE(corpus) << "the corpus file is missing";
  std::string line;
  int compared = 0;
  while (std::getline(corpus, line)) {
    // Blank lines and lines starting with # carry no number and are not counted.
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // A decimal of at most 15 significant digits survives the trip through a double, so the line
    // serves as both input and expected text.
    EXPECT_EQ(Text(std::strtod(line.c_str(), nullptr)), line);
    ++compared;
  }
  // Without a minimum count, an empty or cut-off corpus would pass with hardly a comparison made.
  EXPECT_GT(compared, 5000);
}

TEST(ScriptNumberText, TheCorpusIsWhatItsGeneratorWrites) {
  if (!test::HostProgramExists("node")) {
    GTEST_SKIP() << "node is not installed";
  }
  // RunCommand changes to the build directory first, so the script is named through SourcePath.
  // The single quotes keep a path with spaces in one argument.
  const test::CommandResult generated =
      test::RunCommand("node '" + test::SourcePath("tests/fixtures/gen/number_texts.js").string() + "'");
  ASSERT_EQ(generated.exitCode, 0);
  const std::vector<uint8_t> stored = test::ReadFileBytes(test::SourcePath("tests/fixtures/script/number-texts.txt"));
  // Comparing inside EXPECT_TRUE keeps a failure down to the hint below instead of printing both
  // whole texts.
  EXPECT_TRUE(generated.output == std::string(stored.begin(), stored.end()))
      << "run tests/fixtures/gen/number_texts.js again";
}

TEST(ScriptNumberReader, ReadsIntegersByBaseAndPrefix) {
  struct Case {
    std::u16string_view text;
    std::uint32_t base;
    bool read;
    bool isInteger;
    double value;
  };
  // Base 0 lets the prefix decide: "010" is octal 8, "0x1F" is 31 and "12" is decimal. In base 10
  // the integer form ends below 1000000000, although base 2 still reaches 2147483647 as an
  // integer. Leading zeros do not count towards that limit. A prefix without digits, a digit
  // outside the base and a sign are all refused.
  const Case cases[] = {
      {u"999999999", 10, true, true, 999999999},
      {u"1000000000", 10, true, false, 1000000000},
      {u"0000000000001", 10, true, true, 1},
      {u"010", 0, true, true, 8},
      {u"0x1F", 0, true, true, 31},
      {u"0X1f", 0, true, true, 31},
      {u"0", 0, true, true, 0},
      {u"000", 0, true, true, 0},
      {u"12", 0, true, true, 12},
      {u"0x", 0, false, false, 0},
      {u"", 10, false, false, 0},
      {u"7FFFFFF", 16, true, true, 0x7FFFFFF},
      {u"FFFFFFFF", 16, true, false, 4294967295.0},
      {u"1111111111111111111111111111111", 2, true, true, 2147483647},
      {u"12345678901234567890", 10, true, false, 12345678901234567890.0},
      {u"z", 36, true, true, 35},
      {u"8", 8, false, false, 0},
      {u"1a", 10, false, false, 0},
      {u"-1", 10, false, false, 0},
  };
  for (const Case& c : cases) {
    ScriptIntegerReading reading;
    EXPECT_EQ(ReadScriptInteger(c.text, c.base, reading), c.read) << std::string(c.text.begin(), c.text.end());
    // The fields are compared only after a successful read; for refused text the return value
    // alone matters.
    if (c.read) {
      EXPECT_EQ(reading.isInteger, c.isInteger);
      EXPECT_EQ(reading.isInteger ? reading.integer : reading.number, c.value);
      // The number field must be NaN exactly when the integer field holds the result, so the two
      // forms cannot be confused.
      EXPECT_EQ(std::isnan(reading.number), c.isInteger);
    }
  }
  ScriptIntegerReading reading;
  // 400 nines are about 1e400, beyond the largest double of about 1.8e308, so the read must fail
  // rather than yield infinity.
  EXPECT_FALSE(ReadScriptInteger(std::u16string(400, u'9'), 10, reading));  // overflows a double
}

TEST(ScriptNumberReader, ConvertsTextToNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::u16string_view text;
    double value;
  };
  // A comma acts as the decimal point, so "1,000" is 1 and not 1000. Empty text and a lone "-"
  // give 0, but a lone "." gives NaN. An exponent too large gives NaN, one too small gives 0.
  // Unlike the integer reader with base 0, "010" is 10 here and "0x10" is no number.
  const Case cases[] = {
      {u" -1,5 ", -1.5}, {u"", 0},           {u"abc", nan},       {u"- 5", -5},       {u"0x10", nan},
      {u"1e3", 1000},    {u".5", 0.5},       {u"5.", 5},          {u".", nan},        {u"1e", nan},
      {u"1e+2", 100},    {u"1E-2", 0.01},    {u"2.5e1", 25},      {u"1e2.5", nan},    {u"1,000", 1},
      {u"1.2.3", nan},   {u"+7", 7},         {u"\t12\n", 12},     {u"-", 0},          {u"1e400", nan},
      {u"1e-400", 0},    {u"00012", 12},     {u"010", 10},        {u"\u00a012", 12},  {u"Infinity", nan},
      {u"12abc", nan},   {u"--1", nan},      {u"1 2", nan},
  };
  for (const Case& c : cases) {
    const double value = ScriptTextToNumber(c.text);
    // NaN is unequal even to itself, so EXPECT_EQ could not check these cases.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value)) << std::string(c.text.begin(), c.text.end());
    } else {
      EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    }
  }
}

TEST(ScriptNumberReader, PowersOfTen) {
  EXPECT_EQ(ScriptPowerOfTen(0), 1);
  // 1e22 is the largest power of ten that a double holds exactly, so strict equality is fair here;
  // 308 below is compared by ratio with a small tolerance.
  EXPECT_EQ(ScriptPowerOfTen(22), 1e22);
  EXPECT_EQ(ScriptPowerOfTen(-1), 0.1);
  EXPECT_TRUE(std::isinf(ScriptPowerOfTen(512)));
  EXPECT_EQ(ScriptPowerOfTen(-512), 0);
  EXPECT_NEAR(ScriptPowerOfTen(308) / 1e308, 1, 1e-15);
}

}  // namespace
}  // namespace nubrio
