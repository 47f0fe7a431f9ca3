/*
 * Runs the areatext and twopane-state commands through RunTool and compares the exit code or the
 * whole printed text. FortyLineRuns builds the arguments and Lines the matching output, so both
 * must spell the text of line i alike. Malformed arguments are expected to end with exit code 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Run number keep gets 16 and the others 0; a keep of -1 matches no index. The break is written as
// a backslash and an n, which the tool counts as one character: 40 * 3 + 39 = 159 chars.
std::vector<std::string> FortyLineRuns(int keep) {
  std::vector<std::string> runs;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "L" + std::to_string(i / 10) + std::to_string(i % 10);
    runs.push_back(std::string(i == keep ? "16:" : "0:") + name + (i < 39 ? "\\n" : ""));
  }
  return runs;
}

// Both ends are included.
std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    out += "line " + std::to_string(i) + " \"L" + std::to_string(i / 10) + std::to_string(i % 10) + "\"\n";
  }
  return out;
}

TEST(AreaTextCommand, PrintsTheDrawnLines) {
  struct Case {
    std::vector<std::string> options;
    int keep;
    std::string expected;
  };
  const Case cases[] = {
      {{"--fixed", "--box", "200x198"},
       35,
       "size 200x198 lines=40 chars=159\n" + Lines(0, 5) + "line 6 \" [...]\"\n" + Lines(35, 39)},
      {{"--fixed", "--box", "200x166"}, 30, "size 200x166 lines=40 chars=159\n" + Lines(30, 39)},
      {{"--fixed", "--box", "200x198"}, -1, "size 200x198 lines=40 chars=159\n" + Lines(0, 11)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"areatext"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::vector<std::string> runs = FortyLineRuns(c.keep);
    args.insert(args.end(), runs.begin(), runs.end());
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, c.expected) << c.keep;
  }
  // The height printed is that of the text, 2 * 16 + 6 = 38, not the 60 of the box. The line
  // breaks after the comma, which stays on the first line.
  const ToolResult comma = RunTool({"areatext", "--fixed", "--box", "26x60", "0:a,b"});
  EXPECT_EQ(comma.out, "size 26x38 lines=2 chars=3\nline 0 \"a,\"\nline 1 \"b\"\n");
  EXPECT_EQ(RunTool({"areatext", "nocolon"}).exitCode, 2);
  EXPECT_EQ(RunTool({"areatext", "--box", "12"}).exitCode, 2);
}

TEST(TwoPaneStateCommand, PrintsTheRecordOrRefused) {
  EXPECT_EQ(RunTool({"twopane-state", "--origin", "10,20", "--at", "--flags", "1", "--top", "Hi"}).out,
            "4c5454534c5454534c5454530a00000014000000010000000100000002000000000000004800690000000000ffffffff"
            "ffffffff\n");
  EXPECT_EQ(RunTool({"twopane-state", "--origin", "10,20", "--at", "--flags", "33", "--top", "Hi"}).out,
            "refused\n");
  EXPECT_EQ(RunTool({"twopane-state", "--origin", "10"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
