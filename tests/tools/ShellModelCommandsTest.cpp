/*
 * Runs the autoscroll, zoom and coverfit commands and compares their printed numbers exactly, so
 * the rounding of each step is checked too. Bad argument lists need only exit with 2.
 */
#include <gtest/gtest.h>

#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(ShellModelCommands, PrintTheScrollerZoomAndCoverModels) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  // Key 21 halves the interval, rounding up (25, 13, 7), and once it is 1 raises the step instead;
  // 22 lowers the step again. For zoom, 256 is full size and the picture's size comes first: 240 ×
  // 256 / 600 gives 102. coverfit takes the screen first: 300x600 fitted to a height of 320 is 160
  // wide, leaving two bands of (240 - 160) / 2 = 40. A picture width of 0 gives zeros and no
  // bands.
  const Case cases[] = {
      {{"autoscroll", "keys", "21", "21", "21", "21", "21", "21", "21", "21", "22", "22"},
       "interval=25 step=1\ninterval=13 step=1\ninterval=7 step=1\ninterval=4 step=1\ninterval=2 step=1\n"
       "interval=1 step=1\ninterval=1 step=2\ninterval=1 step=3\ninterval=1 step=2\ninterval=1 step=1\n"},
      {{"autoscroll", "--orientation", "1", "map", "1", "2", "3", "4", "9", "10", "769"}, "4 3 1 2 2 1 772\n"},
      {{"autoscroll", "cycle"}, "2 3 1 0\n"},
      {{"zoom", "600", "400", "240", "320", "fit", "in", "in", "out"},
       "zoom=256 shown=600x400 offset=0,0\nzoom=102 shown=240x160 offset=0,80\nzoom=122 shown=285x190 offset=-22,65\n"
       "zoom=146 shown=342x228 offset=-49,46\nzoom=116 shown=271x181 offset=-13,69\n"},
      {{"coverfit", "240", "320", "300", "600"}, "scale=136 shown=160x320 offset=40,0 bands=1:200,0,40,320 3:0,0,40,320\n"},
      {{"coverfit", "240", "320", "0", "600"}, "scale=0 shown=0x0 offset=0,0 bands=\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[0];
    EXPECT_EQ(result.out, c.printed) << c.args[0];
  }
}

TEST(ShellModelCommands, RefuseBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"autoscroll"}, {"autoscroll", "spin"}, {"autoscroll", "--orientation", "x", "cycle"}, {"autoscroll", "keys", "z"},
      {"zoom", "1", "2", "3"}, {"zoom", "1", "2", "3", "70000"}, {"zoom", "1", "2", "3", "4", "drag", "5"},
      {"coverfit", "1", "2", "3"}, {"coverfit", "1", "2", "3", "-4"},
  };
  for (const std::vector<std::string>& args : bad) {
    EXPECT_EQ(RunTool(args).exitCode, 2) << args.size();
  }
}

}  // namespace
}  // namespace nubrio::tool
