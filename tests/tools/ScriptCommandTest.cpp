#include <gtest/gtest.h>

#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

ToolResult Script(std::vector<std::string> args) {
  args.insert(args.begin(), "script");
  return RunTool(args);
}

TEST(ScriptCommand, PrintsWhatTheIssueAsksFor) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  const Case cases[] = {
      {{"numfmt", "0.1", "0.3333333333333333", "1e21", "1e22", "1.5e-7", "9.999999999999998", "1e-300"},
       "0.1 0.333333333333333 1000000000000000000000 1e22 1.5e-7 10 1e-300\n"},
      {{"tonumber", " -1,5 ", "", "abc", "- 5", "0x10", "1e3", ".5"}, "-1.5 0 NaN -5 NaN 1000 0.5\n"},
      {{"lex", "--block", "4", "var s = 0x1F + 010 + 1.5e3 + \"a\\\"b\";"},
       "1018 var | 74 s | 30 = | 79 0x1F | 48 + | 78 010 | 48 + | 75 1.5e3 | 48 + | 77 \"a\\\"b\" | 21 ;\n"},
      {{"unquote", "--strip", "--refs", "--block", "3", "'a&amp;b&#65;&#x42;&nosuch;'"}, "a&bAB&nosuch;\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Script(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.printed);
  }
}

TEST(ScriptCommand, OtherInputs) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  const Case cases[] = {
      {{"numfmt", "-0", "-2147483648", "nan", "-inf"}, "0 -2147483648 NaN -Infinity\n"},
      {{"lex", "a # b\n\u00e9"}, "74 a | ? # | 74 b | ? \u00e9\n"},
      {{"lex", "if (x) s = 'unclosed"}, "1011 if | 28 ( | 74 x | 27 ) | 74 s | 30 = | 77 'unclosed\n"},
      {{"lex", ""}, "\n"},
      {{"unquote", "--block", "1", "\"&eacute;t\u00e9\""}, "\"&eacute;t\u00e9\"\n"},
      {{"unquote", "--refs", "&#x1F600;&zwnj;"}, "\U0001F600\u200C\n"},
      {{"unquote", ""}, "\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Script(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.printed);
  }
}

TEST(ScriptCommand, RefusesBadArguments) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"numfmt"}, {"numfmt", "1x"}, {"tonumber"}, {"lex"}, {"lex", "--block", "0", "a"},
        {"lex", "a", "b"}, {"unquote", "--block"}, {"nosuch"}}) {
    const ToolResult result = Script(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.err.empty());
  }
}

}  // namespace
}  // namespace nubrio::tool
