/*
 * Checks the varuint and date commands by their printed text and exit codes: 2 for arguments a
 * command refuses, 1 for text that does not parse as a date. The first tests go through RunTool,
 * the last through a shell command line that gives TZ to the built program alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(VarUIntCommand, PrintsWireForms) {
  const ToolResult result = RunTool({"varuint", "300", "4294967295", "0"});
  EXPECT_EQ(result.exitCode, 0);
  // Seven bits go in each byte, lowest first, and the high bit marks the last byte: 300 is 2 * 128
  // + 44, giving 2c then 82.
  EXPECT_EQ(result.out, "2c 82\n7f 7f 7f 7f 8f\n80\n");
  EXPECT_EQ(RunTool({"varuint", "4294967296"}).exitCode, 2);
  EXPECT_EQ(RunTool({"varuint", "-1"}).exitCode, 2);
  EXPECT_EQ(RunTool({"varuint"}).exitCode, 2);
}

TEST(DateCommands, FormatAndParse) {
  test::ScopedTimeZone zone(test::kParisRules);
  EXPECT_EQ(RunTool({"date-format", "0", "1"}).out, "Thu, 1 Jan 1970 00:00:00 UTC\n");
  EXPECT_EQ(RunTool({"date-format", "0", "0"}).out, "Thu Jan 1 01:00:00 UTC+0100 1970\n");
  // -1 is the last millisecond of 1969 in UTC but already 1970 under the Paris rules, so --utc
  // decides the day printed.
  EXPECT_EQ(RunTool({"--utc", "--date", "date-format", "-1", "0"}).out, "Wed Dec 31 1969\n");
  EXPECT_EQ(RunTool({"date-format", "1e16", "1"}).out, "NaN\n");
  EXPECT_EQ(RunTool({"date-format", "0", "3"}).exitCode, 2);

  // 10:00 at +02:00 is 08:00 UTC: the offset in the text wins over the test's zone.
  EXPECT_EQ(RunTool({"date-parse", "2006-01-15T10:00+02:00"}).out, "1137312000000\n");
  EXPECT_EQ(RunTool({"date-parse", "Thu Jan 1 01:00:00 UTC+0100 1970"}).out, "0\n");
  EXPECT_EQ(RunTool({"--strict", "date-parse", "1 Jan 1970"}).exitCode, 1);
  EXPECT_EQ(RunTool({"date-parse", "not a date"}).exitCode, 1);
}

// The built program under a zone named from the system's zone database.
TEST(DateCommands, HonoursANamedZone) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Paris")) {
    GTEST_SKIP() << "the zone database (tzdata) is not installed";
  }
  const test::CommandResult summer =
      test::RunCommand("TZ=Europe/Paris tools/nubrio-tool date-format 1150000000000 0");
  EXPECT_EQ(summer.exitCode, 0);
  EXPECT_EQ(summer.output, "Sun Jun 11 06:26:40 UTC+0200 2006\n");
  EXPECT_EQ(test::RunCommand("TZ=Europe/Paris tools/nubrio-tool date-format 0 0").output,
            "Thu Jan 1 01:00:00 UTC+0100 1970\n");
}

}  // namespace
}  // namespace nubrio::tool
