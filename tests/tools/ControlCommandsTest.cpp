/*
 * Drives the list, position bar, panel and text label commands with scripted keys, taps and waits,
 * and compares the state lines they print. RunWithEvents writes the script to a temporary file and
 * passes it with --events. The expected numbers follow from the controls' integer arithmetic, so a
 * change in rounding or layout shows up here. The last test runs one script on the headless screen
 * and in an SDL window under xvfb-run and compares text and pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Runs a control command over an events file of the given lines.
ToolResult RunWithEvents(std::vector<std::string> words, const std::string& events) {
  test::TempDir dir;
  test::WriteFileText(dir / "events.txt", events);
  words.push_back("--events");
  words.push_back((dir / "events.txt").string());
  return RunTool(words);
}

std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += line;
  }
  return out;
}

TEST(ItemListCommand, PagesStepsAndAcceleratingArrows) {
  // The first Down with nothing selected picks row 0, so fifteen presses reach row 14. That is one
  // past the visible rows 0 to 13, and the list scrolls by one to top=1, from where the held arrow
  // starts.
  ToolResult run = RunWithEvents({"itemlist", "--mode", "1"},
                                 "print list\nkey PgDn\nprint list\nkey PgUp\nprint list\n" +
                                     Repeat("key Down\n", 15) + "print list\nhold 235 300 1450\nprint list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The held arrow scrolls by 1 row on each of its first 7 events, by 2 on
  // the next 4 and by 3 on the 12th: 18 rows; the selection keeps to its
  // row until it leaves, then to the top.
  EXPECT_EQ(run.out,
            "list top=0 sel=none visible=14 up=0 down=1\n"
            "list top=14 sel=none visible=14 up=1 down=1\n"
            "list top=0 sel=none visible=14 up=0 down=1\n"
            "list top=1 sel=14 visible=14 up=1 down=1\n"
            "list top=19 sel=19 visible=14 up=1 down=1\n");
}

TEST(ItemListCommand, ModeZeroTurnsThePageForTheSelectionAndActivatesByPen) {
  ToolResult paged = RunWithEvents({"itemlist", "--mode", "0"}, Repeat("key Down\n", 15) + "print list\n");
  ASSERT_EQ(paged.exitCode, 0) << paged.err;
  // In this mode leaving the page turns a whole page, so row 14 becomes the top row, where mode 1
  // scrolled by a single row.
  EXPECT_EQ(paged.out, "list top=14 sel=14 visible=14 up=- down=-\n");
  EXPECT_EQ(RunWithEvents({"itemlist", "--mode", "0"}, "tap 40 33\n").out, "activated 1\n");
  // On the last page the key is not used and the selection stays.
  ToolResult last = RunWithEvents({"itemlist", "--rows", "20", "--mode", "0"},
                                  "key PgDn\n" + Repeat("key Down\n", 7) + "print list\nkey Enter\n");
  // The second page holds rows 14 to 19. The first Down selects row 14, the sixth row 19, and the
  // seventh changes nothing; Enter then activates row 19.
  EXPECT_EQ(last.out, "list top=14 sel=19 visible=6 up=- down=-\nactivated 19\n");
}

TEST(ItemListCommand, AnEmptyListHasNoRowsAndNoArrows) {
  ToolResult run = RunWithEvents({"itemlist", "--rows", "0", "--mode", "1"}, "key Down\ntap 40 33\nprint list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The key and the tap print nothing, so no row was selected or activated.
  EXPECT_EQ(run.out, "list top=none sel=none visible=0 up=0 down=0\n");
}

TEST(PositionBarCommand, ScalesLongDocumentsAndSendsTheNumberFieldsCommand) {
  ToolResult plain = RunWithEvents({"posbar", "--length", "3000000"}, "print posbar\ntap 99 5\ntap 230 5\n");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // The length is shifted right by 11: 3000000 / 2048 gives 1464. A tap at 99 is 97 of 194 pixels
  // into the track, half of 1464 is 732, and 732 * 2048 = 1499136. The tap at 230 lies past the
  // track and sends the field's command.
  EXPECT_EQ(plain.out, "bar shift=11 scaled=1464 track=2+194 field=42 marker=0\nmove 1499136\ncommand 20\n");
  ToolResult marked = RunWithEvents({"posbar", "--length", "3000000", "--marks", "100000,1000000,2000000"},
                                    "tap 75 5\ntap 100 5\nprint posbar\n");
  // Marks narrow the track to 178 pixels from 10. Mark 1, at 1000000, scales to 488 and falls near
  // x 69, so the tap at 75 opens it instead of moving. The tap at 100 gives 90 * 1464 / 178 = 740,
  // times 2048 = 1515520, and the marker is 740 * 178 / 1464 = 89.
  EXPECT_EQ(marked.out, "open mark 1\nmove 1515520\nbar shift=11 scaled=1464 track=10+178 field=42 marker=89\n");
}

TEST(PositionBarCommand, RefusesBadArguments) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"posbar"},
           {"posbar", "--length"},
           {"posbar", "--length", "4294967296"},
           {"posbar", "--length", "10", "--marks", "1,,2"},
           {"posbar", "--length", "10", "--width", "0"},
       }) {
    EXPECT_EQ(RunWithEvents(words, "").exitCode, 2) << words.size();
  }
}

TEST(PanelCommand, LaysOutTheBarBesideTheValueAndSeeksByPen) {
  ToolResult run = RunWithEvents({"panel", "--width", "200", "--value", "30", "--max", "100"}, "tap 73 53\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The fill is the bar's width times value over maximum, rounded down: 139 * 30 / 100 = 41.
  // Without the value text the bar grows to 192 and the fill to 57.
  EXPECT_EQ(run.out, "panel 200x66 bar 139x8 value 48x16 fill 41\nseek 50 100\n");
  ToolResult bare = RunWithEvents({"panel", "--width", "200", "--value", "30", "--max", "100", "--no-value"}, "");
  EXPECT_EQ(bare.out, "panel 200x58 bar 192x8 fill 57\n");
}

TEST(TextLabelCommand, ScrollsWhatDoesNotFitAndWrapsAfterTheGap) {
  ToolResult run = RunWithEvents({"textlabel", "--width", "50", "abcdefghij"},
                                 "print label\nwait 630\nprint label\nwait 5700\nprint label\nwait 60\nprint label\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The text moves one step for each 60 units waited: 630 gives 10 and 6330 in all gives 105. The
  // next step would be 106 and wraps to 0. The odd 30 in the first wait keeps each print half way
  // between two steps.
  EXPECT_EQ(run.out,
            "label offset=0 scrolling=1 timer=1\nlabel offset=10 scrolling=1 timer=1\n"
            "label offset=105 scrolling=1 timer=1\nlabel offset=0 scrolling=1 timer=1\n");
  // A text that fits neither scrolls nor keeps a timer running.
  EXPECT_EQ(RunWithEvents({"textlabel", "--width", "100", "abcdefghij"}, "print label\n").out,
            "label offset=0 scrolling=0 timer=0\n");
  EXPECT_EQ(RunWithEvents({"textlabel", "--width", "100"}, "").exitCode, 2);
  EXPECT_EQ(RunWithEvents({"textlabel", "abc"}, "print nothing\n").out, "unknown print nothing\n");
}

TEST(ControlCommands, TheDesktopWindowShowsWhatTheHeadlessScreenShows) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "built without SDL2";
#endif
  if (!test::HostProgramExists("xvfb-run")) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  test::TempDir dir;
  const std::string headless = (dir / "headless.png").string();
  const std::string desktop = (dir / "desktop.png").string();
  // The scripts differ only in the path of the picture, so both runs handle the same keys.
  test::WriteFileText(dir / "headless.txt", "key Down\nkey Down\nprint list\nshot " + headless + "\n");
  test::WriteFileText(dir / "desktop.txt", "key Down\nkey Down\nprint list\nshot " + desktop + "\n");
  ToolResult run = RunTool({"itemlist", "--mode", "3", "--events", (dir / "headless.txt").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The tool's path is relative, so the test has to run from the build folder. Errors are dropped
  // so that the output can be compared exactly with the headless run.
  test::CommandResult sdl = test::RunCommand("xvfb-run -a tools/nubrio-tool itemlist --mode 3 --sdl --events '" +
                                             (dir / "desktop.txt").string() + "' 2>/dev/null");
  ASSERT_EQ(sdl.exitCode, 0) << sdl.output;
  EXPECT_EQ(sdl.output, run.out);
  platform::XrgbImage a;
  platform::XrgbImage b;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(headless, a, error)) << error;
  ASSERT_TRUE(platform::ReadPngFile(desktop, b, error)) << error;
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.pixels == b.pixels);
}

}  // namespace
}  // namespace nubrio::tool
