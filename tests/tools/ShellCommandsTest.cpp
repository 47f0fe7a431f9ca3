/*
 * Checks four small commands by giving argument lists to RunTool and comparing the exact text
 * printed. Each test walks a table of rows that must exit with 0, then tries argument lists that
 * must be refused with 2. A row's words also serve as the failure message, so a row must be long
 * enough for the indexes its loop reads.
 */
#include <gtest/gtest.h>

#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

struct Case {
  std::vector<std::string> args;
  const char* printed;
};

TEST(LabelCommand, PrintsTheStatusLabels) {
  // Percent is b × 100 / a rounded down, so 3 and 2 give 200 / 3 = 66, and an a of 0 gives 0%
  // instead of a division. Time shows b first, and a b of 4294967295, the largest 32-bit value,
  // prints as N/A.
  const Case cases[] = {
      {{"label", "percent", "100", "100000000"}, "100000000%\n"},  // b × 100 does not wrap
      {{"label", "time", "6000", "125"}, "02:05 | 100:00\n"},
      {{"label", "time", "59", "4294967295"}, "N/A | 00:59\n"},
      {{"label", "percent", "0", "5"}, "0%\n"},
      {{"label", "percent", "3", "2"}, "66%\n"},
      {{"label", "page", "9", "0"}, "Pg. 0\n"},
  };
  for (const Case& c : cases) {
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[1];
    EXPECT_EQ(result.out, c.printed) << c.args[1] << ' ' << c.args[2] << ' ' << c.args[3];
  }
  EXPECT_EQ(RunTool({"label", "percent", "1"}).exitCode, 2);
  EXPECT_EQ(RunTool({"label", "hours", "1", "2"}).exitCode, 2);
  EXPECT_EQ(RunTool({"label", "page", "-1", "2"}).exitCode, 2);
}

TEST(KeyrecCommand, PrintsTheMainWindowsKeyRecords) {
  // The printed char is the character code, 57 for 9, and 0 for keys such as Up and Enter. A known
  // key without a record, such as A, prints none and still exits with 0, while the unknown name
  // Hyper is refused with 2.
  const Case cases[] = {
      {{"keyrec", "--select-action", "2", "char", "9"}, "kind=1 first=26 second=59 char=57\n"},
      {{"keyrec", "--mode", "10", "char", "+"}, "kind=3 first=0 second=30 char=43\n"},
      {{"keyrec", "--mode", "1", "--links", "key", "Up"}, "kind=1 first=1036 second=none char=0\n"},
      {{"keyrec", "key", "Up"}, "kind=1 first=12 second=none char=0\n"},
      {{"keyrec", "key", "PgDn"}, "kind=0 first=11 second=none char=0\n"},
      {{"keyrec", "key", "Enter"}, "kind=1 first=26 second=none char=0\n"},
      {{"keyrec", "--enter", "--mode", "1", "key", "Enter"}, "kind=1 first=23 second=55 char=0\n"},
      {{"keyrec", "key", "Space"}, "kind=1 first=11 second=none char=32\n"},
      {{"keyrec", "key", "A"}, "none\n"},
      {{"keyrec", "char", "x"}, "kind=0 first=25 second=none char=120\n"},
      {{"keyrec", "--select-action", "5", "char", "9"}, "kind=1 first=26 second=56 char=57\n"},
      {{"keyrec", "--select-action", "7", "char", "9"}, "kind=1 first=26 second=63 char=57\n"},
  };
  for (const Case& c : cases) {
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args.back();
    EXPECT_EQ(result.out, c.printed) << c.args.back();
  }
  EXPECT_EQ(RunTool({"keyrec", "--mode", "12", "key", "Up"}).exitCode, 2);
  EXPECT_EQ(RunTool({"keyrec", "char", "ab"}).exitCode, 2);
  EXPECT_EQ(RunTool({"keyrec", "key", "Hyper"}).exitCode, 2);
}

// Texts go in single quotes with their quotes, backslashes and line ends
// escaped; numbers stand bare, a negative one with its sign.
TEST(HostcmdCommand, PrintsTheCommandAsAScriptCall) {
  // Only the leading t: is taken off, so the C: after it stays. Text is escaped once for C++ and
  // once by the command: one backslash in the argument is two in the output and four in the
  // literal.
  const Case cases[] = {
      {{"hostcmd", "window", "display_wordlist", "t:a'b", "n:3"}, "window.display_wordlist('a\\'b',3)\n"},
      {{"hostcmd", "document", "goto_page_relative", "n:-5"}, "document.goto_page_relative(-5)\n"},
      {{"hostcmd", "history", "back"}, "history.back()\n"},
      {{"hostcmd", "bookmarks", "remove", "n:2"}, "bookmarks.remove(2)\n"},
      {{"hostcmd", "window", "alert", "t:C:\\x\n\"y\""}, "window.alert('C:\\\\x\\n\\\"y\\\"')\n"},
      {{"hostcmd", "0", "75", "n:120"}, "0.75(120)\n"},
  };
  for (const Case& c : cases) {
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[2];
    EXPECT_EQ(result.out, c.printed) << c.args[2];
  }
  EXPECT_EQ(RunTool({"hostcmd", "window"}).exitCode, 2);
  EXPECT_EQ(RunTool({"hostcmd", "window", "no_such_member"}).exitCode, 2);
  // The word url lacks the t: or n: that gives an argument its type.
  EXPECT_EQ(RunTool({"hostcmd", "window", "open", "url"}).exitCode, 2);
}

TEST(AudiolinkCommand, PrintsTheNameAndTheRecords) {
  // Both ; and , part the numbers after #. A part that does not begin with a number counts as 0,
  // and so does an empty one: x4;,9 gives 0 0 9. Too large a number stops at 2147483647, the
  // largest signed 32-bit value.
  const Case cases[] = {
      {{"audiolink", "talk.ogg#3;5,7"}, "talk.ogg 3 5 7\n"},
      {{"audiolink", "talk.ogg"}, "talk.ogg\n"},
      {{"audiolink", "#12"}, " 12\n"},
      {{"audiolink", "a#-2;x4;,9"}, "a -2 0 0 9\n"},
      {{"audiolink", "a#99999999999"}, "a 2147483647\n"},
  };
  for (const Case& c : cases) {
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[1];
    EXPECT_EQ(result.out, c.printed) << c.args[1];
  }
  EXPECT_EQ(RunTool({"audiolink"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
