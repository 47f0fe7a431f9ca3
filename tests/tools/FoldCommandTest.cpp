/*
 * Runs the tool's fold command in process and checks the one line of code points it prints for
 * each text, and the exit code for a wrong number of texts.
 */
#include <gtest/gtest.h>

#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

ToolResult Fold(std::vector<std::string> args) {
  args.insert(args.begin(), "fold");
  return RunTool(args);
}

TEST(FoldCommand, PrintsFoldedCodePoints) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"Œuvre!", "U+006F U+0065 U+0075 U+0076 U+0072 U+0065\n"},
      {"カー", "U+304B U+3042\n"},
      {"Ａ1", "U+0061 U+0031\n"},
      {"가", "U+AC02\n"},
      {"一😀", "U+4E00 U+1F600\n"},  // not foldable: unchanged, pairs joined
      {"?!", "\n"},
      {"", "\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Fold({c.text});
    EXPECT_EQ(result.exitCode, 0) << c.text;
    EXPECT_EQ(result.out, c.printed) << c.text;
  }
}

// An empty text still counts as one: above it prints a bare newline with exit 0.
TEST(FoldCommand, NeedsExactlyOneText) {
  EXPECT_EQ(Fold({}).exitCode, 2);
  EXPECT_EQ(Fold({"a", "b"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
