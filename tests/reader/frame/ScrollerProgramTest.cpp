// The auto-scroller and the turned screen through the nubrio program, as a
// user's events file drives it; screens are compared with ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The start and end of a "state" line.
std::pair<long, long> PageRange(const std::string& state) {
  static const std::regex kRange(R"(.* start=(-?\d+) end=(-?\d+) .*)");
  std::smatch match;
  if (!std::regex_match(state, match, kRange)) {
    return {-2, -2};
  }
  return {std::stol(match[1]), std::stol(match[2])};
}

class ScrollerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  // In a device root of its own when asked, since the turn is a setting
  // that the next run would start with.
  test::ProgramResult Run(const std::string& size, const std::string& events, const std::string& rootName = "R") {
    const fs::path runRoot = folder.Path() / rootName;
    if (!fs::exists(runRoot / "books")) {
      test::WriteShellFixtures(runRoot / "books");
    }
    test::WriteFileText(folder / "run.events", events);
    return test::RunProgram({"--headless", "--root", runRoot.string(), "--font", "test", "--size", size, "--events",
                             (folder / "run.events").string(), (runRoot / "books" / "long.txt").string()},
                            folder.Path());
  }

  // Runs ImageMagick in the test's folder; its output.
  std::string Magick(const std::string& command) {
    return test::RunCommand("cd '" + folder.Path().string() + "' && " + command + " 2>&1").output;
  }

  [[nodiscard]] static bool HasMagick() {
    return test::HostProgramExists("/usr/bin/convert") && test::HostProgramExists("compare");
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(ScrollerProgramTest, OrientationActionsWalkTheCycleAndAskTheirTurn) {
  const test::ProgramResult run =
      Run("240x320", "action 74\nprint scroll\naction 74\nprint scroll\naction 74\nprint scroll\naction 74\n"
                     "print scroll\naction 76\nprint scroll\naction 77\nprint scroll\naction 78\nprint scroll\n"
                     "action 75\nprint scroll\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> orientations;
  for (const std::string& line : test::LinesStartingWith(run.output, "scroll ")) {
    const std::size_t at = line.find("orientation=");
    orientations.push_back(line.substr(at + 12, 1));
  }
  EXPECT_EQ(orientations, (std::vector<std::string>{"2", "3", "1", "0", "3", "2", "1", "0"}));
}

// A quarter turn shows the page laid out for the turned size, turned: the
// same as the program on a screen of that size, turned back by the tool.
// The view is what the bar's strip leaves: 240x294 on 240x320, and
// 294x240 on 294x266 (the reading position bar at the foot of both).
TEST_F(ScrollerProgramTest, AQuarterTurnShowsTheTurnedPageExactly) {
  if (!HasMagick()) {
    GTEST_SKIP() << "ImageMagick is not installed";
  }
  const std::string turned = (folder / "r.png").string();
  const std::string plain = (folder / "p.png").string();
  ASSERT_EQ(Run("240x320", "action 78\nwait 10\nshot " + turned + "\n").exitCode, 0);
  ASSERT_EQ(Run("294x266", "wait 10\nshot " + plain + "\n", "plain").exitCode, 0);
  Magick("/usr/bin/convert p.png -crop 294x240+0+0 +repage -rotate -90 p1.png");
  Magick("/usr/bin/convert r.png -crop 240x294+0+0 +repage r1.png");
  EXPECT_EQ(Magick("compare -metric AE r1.png p1.png null:"), "0");
}

// The page moves up a pixel a tick; what was on screen moved up with it,
// the idle time-out is long while it scrolls and comes back after, and the
// stop keeps the text that had reached the top.
TEST_F(ScrollerProgramTest, ScrollsUpAStripATickAndStopsWhereTheTextStands) {
  const bool magick = HasMagick();
  const test::ProgramResult run =
      Run("240x320", "print state\nshot s0.png\naction 79\nwait 1025\nprint scroll\nshot s1.png\naction 81\n"
                     "print scroll\nprint state\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 2u) << run.output;
  const auto [start0, end0] = PageRange(states[0]);
  EXPECT_EQ(start0, 0);
  EXPECT_EQ(test::LinesStartingWith(run.output, "scroll "),
            (std::vector<std::string>{
                "scroll on=1 step=1 interval=50 moved=20 area=0,0,240,282 orientation=0 idle=3600",
                "scroll on=0 step=1 interval=50 moved=0 area=0,0,240,282 orientation=0 idle=180"}));
  const auto [start1, end1] = PageRange(states[1]);
  EXPECT_GT(start1, 0) << states[1];
  EXPECT_LT(start1, end0) << states[1];
  if (magick) {
    // Rows 0..261 of the 282-row area (the strip and the reading position
    // bar under it) against rows 20..281.
    Magick("/usr/bin/convert s1.png -crop 240x262+0+0 +repage top1.png");
    Magick("/usr/bin/convert s0.png -crop 240x262+0+20 +repage top0.png");
    EXPECT_EQ(Magick("compare -metric AE top1.png top0.png null:"), "0");
  }
}

// The speed keys, a tap that stops and is not passed on, 82 as a toggle,
// and the idle time-out back after every kind of stop and after the window
// closed in the middle of a scroll.
TEST_F(ScrollerProgramTest, SpeedKeysTapsTogglesAndTheIdleTimeOut) {
  const test::ProgramResult run =
      Run("240x320", "action 79\nwait 100\nkey Up\nkey Up\nprint scroll\nkey Down\nprint scroll\n"
                     "print state\nwait 200\ntap 120 160\nprint scroll\nprint state\n"
                     "action 82\nprint scroll\naction 82\nprint scroll\n"
                     "action 79\naction 80\nprint scroll\naction 79\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> scrolls = test::LinesStartingWith(run.output, "scroll ");
  ASSERT_EQ(scrolls.size(), 6u) << run.output;
  EXPECT_NE(scrolls[0].find("on=1 step=1 interval=13 "), std::string::npos) << scrolls[0];
  EXPECT_NE(scrolls[1].find("on=1 step=1 interval=19 "), std::string::npos) << scrolls[1];
  EXPECT_NE(scrolls[2].find("on=0 "), std::string::npos) << scrolls[2];
  EXPECT_NE(scrolls[2].find(" idle=180"), std::string::npos) << scrolls[2];
  EXPECT_NE(scrolls[3].find("on=1 "), std::string::npos) << scrolls[3];
  EXPECT_NE(scrolls[3].find(" idle=3600"), std::string::npos) << scrolls[3];
  EXPECT_NE(scrolls[4].find("on=0 "), std::string::npos) << scrolls[4];
  EXPECT_NE(scrolls[4].find(" idle=180"), std::string::npos) << scrolls[4];
  EXPECT_NE(scrolls[5].find("on=0 "), std::string::npos) << scrolls[5];
  EXPECT_NE(scrolls[5].find(" idle=180"), std::string::npos) << scrolls[5];
  // The tap stopped the scroll where the text stood and turned no page.
  const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 2u);
  const auto [scrollingStart, scrollingEnd] = PageRange(states[0]);
  const auto [stoppedStart, stoppedEnd] = PageRange(states[1]);
  EXPECT_GT(scrollingStart, 0);
  EXPECT_LT(stoppedStart, scrollingStart);

  // The window closed while scrolling; the next run finds the time-out back.
  const test::ProgramResult next = Run("240x320", "print scroll\n");
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_NE(next.output.find(" idle=180"), std::string::npos) << next.output;
}

}  // namespace
}  // namespace nubrio
