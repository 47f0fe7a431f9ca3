// The reader in its desktop window on an X server of its own (no window
// manager), driven by events files as a person would drive it: the
// window's density, its sizes, full screen and turns, a second start and
// the signals that end it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/reader/support/ShotLines.h"
#include "tests/fixtures/gen/VirtualDisplay.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr int kDisplayWidth = 1280;
constexpr int kDisplayHeight = 1024;

struct Screen {
  int width = 0;
  int height = 0;
  int dpi = 0;
  int full = -1;
  int turn = -1;
};

struct Place {
  long start = -1;
  long end = -1;
};

// The "screen" and "state" lines of a run, in order.
struct Printed {
  std::vector<Screen> screens;
  std::vector<Place> places;
};

Printed Parse(const std::string& output) {
  static const std::regex kScreen(R"(screen (\d+)x(\d+) dpi=(\d+) full=(\d) turn=(\d+))");
  static const std::regex kState(R"(state url=\S+ kind=\d+ page=-?\d+ start=(-?\d+) end=(-?\d+) .*)");
  Printed printed;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, kScreen)) {
      printed.screens.push_back(Screen{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                                       std::stoi(match[4]), std::stoi(match[5])});
    } else if (std::regex_match(line, match, kState)) {
      printed.places.push_back(Place{std::stol(match[1]), std::stol(match[2])});
    } else {
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }
  return printed;
}

// The heights of the lines of text of a page, top down.
std::vector<int> InkBands(const platform::XrgbImage& image) {
  std::vector<int> bands;
  for (const test::ShotLine& line : test::ShotLines(image)) {
    bands.push_back(line.height);
  }
  return bands;
}

int Median(std::vector<int> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The screens a run printed are the expected ones (size, full screen and
// turn), and every page it printed began at the first one's start: the
// place read stayed through every change of the screen.
void ExpectScreensAroundOnePlace(const Printed& printed, const std::vector<Screen>& expected) {
  ASSERT_EQ(printed.screens.size(), expected.size());
  ASSERT_EQ(printed.places.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(printed.screens[i].width, expected[i].width) << i;
    EXPECT_EQ(printed.screens[i].height, expected[i].height) << i;
    EXPECT_EQ(printed.screens[i].full, expected[i].full) << i;
    EXPECT_EQ(printed.screens[i].turn, expected[i].turn) << i;
    EXPECT_EQ(printed.places[i].start, printed.places[0].start) << i;
  }
}

// The rest of the script of a reader that a signal or another start is to
// end: the test waits for the reader's exit, which comes at once; a reader
// that did not end would wait far beyond any test's time-out.
constexpr const char* kWaitsForTheEnd = "wait 900000\n";

class DesktopProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::HostProgramExists("Xvfb")) {
      s_display = std::make_unique<test::VirtualDisplay>(kDisplayWidth, kDisplayHeight, 96);
    }
  }
  static void TearDownTestSuite() { s_display.reset(); }

  void SetUp() override {
#if !NUBRIO_HAVE_SDL2
    GTEST_SKIP() << "this build has no desktop window";
#endif
    if (s_display == nullptr || !s_display->IsReady()) {
      GTEST_SKIP() << "no virtual display: " << (s_display != nullptr ? s_display->Error() : "Xvfb is not installed");
    }
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  std::string Events(const std::string& name, const std::string& text) {
    test::WriteFileText(folder / name, text);
    return (folder / name).string();
  }
  std::string Book(const std::string& name) const { return (root / "books" / name).string(); }

  // The reader's desktop window on a display, with the test face.
  std::vector<std::string> Arguments(const std::string& events, const std::string& book = "") const {
    std::vector<std::string> arguments{"--sdl", "--root", root.string(), "--font", "test", "--events", events};
    if (!book.empty()) {
      arguments.push_back(book);
    }
    return arguments;
  }
  test::ProgramResult Run(const std::string& events, const std::string& book = "",
                          const test::VirtualDisplay* display = nullptr) const {
    test::ProgramRun run(Arguments(events, book), folder.Path(), true,
                         {(display != nullptr ? display : s_display.get())->Variable()});
    test::ProgramResult result;
    result.exitCode = run.Finish(result.output);
    return result;
  }

  static std::unique_ptr<test::VirtualDisplay> s_display;
  test::TempDir folder;
  fs::path root;
};

std::unique_ptr<test::VirtualDisplay> DesktopProgramTest::s_display;

// The first start opens a portrait window of about 3:4 within 90% of the
// display's height, at the display's density: Normal text is about 16
// pixels high on a 96 dpi display and twice that on a 192 dpi one.
TEST_F(DesktopProgramTest, TheWindowTakesTheDisplaysDensity) {
  struct Case {
    int dpi;
    int lowest;
    int highest;
  };
  const Case cases[] = {{96, 14, 18}, {192, 28, 36}};
  for (const Case& c : cases) {
    test::VirtualDisplay display(kDisplayWidth, kDisplayHeight, c.dpi);
    ASSERT_TRUE(display.IsReady()) << display.Error();
    fs::remove_all(root / "Windows");
    fs::remove(root / ".registry");
    const fs::path shot = folder / ("dpi" + std::to_string(c.dpi) + ".png");
    test::ProgramResult run =
        Run(Events("look.events", "print screen\nshot " + shot.string() + "\n"), Book("long.txt"), &display);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Printed printed = Parse(run.output);
    ASSERT_EQ(printed.screens.size(), 1u) << run.output;
    const Screen& screen = printed.screens[0];
    EXPECT_EQ(screen.dpi, c.dpi);
    EXPECT_LE(screen.height, kDisplayHeight * 9 / 10);
    EXPECT_GE(screen.height, kDisplayHeight * 8 / 10);
    EXPECT_NEAR(screen.width * 4, screen.height * 3, 8) << screen.width << "x" << screen.height;
    platform::XrgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
    ASSERT_EQ(image.width, screen.width);
    const std::vector<int> bands = InkBands(image);
    ASSERT_GE(bands.size(), 10u);
    EXPECT_GE(Median(bands), c.lowest) << c.dpi;
    EXPECT_LE(Median(bands), c.highest) << c.dpi;
  }
}

// A new size re-lays the page out around the place read, and the next
// start opens the window at that size.
TEST_F(DesktopProgramTest, AResizeReLaysThePageKeepsThePlaceAndIsRememberedForTheNextStart) {
  const fs::path shot = folder / "resized.png";
  test::ProgramResult run =
      Run(Events("resize.events", "key PgDn\nkey PgDn\nprint state\nresize 800 600\nprint screen\nprint state\nshot " +
                                      shot.string() + "\n"),
          Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Printed printed = Parse(run.output);
  ASSERT_EQ(printed.places.size(), 2u) << run.output;
  ASSERT_EQ(printed.screens.size(), 1u) << run.output;
  EXPECT_EQ(printed.screens[0].width, 800);
  EXPECT_EQ(printed.screens[0].height, 600);
  const Place before = printed.places[0];
  const Place after = printed.places[1];
  EXPECT_GT(before.start, 0);
  EXPECT_LE(after.start, before.start);
  EXPECT_GT(after.end, before.start);
  EXPECT_NE(after.end, before.end);
  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);

  test::ProgramResult next = Run(Events("next.events", "print screen\nprint state\n"));
  ASSERT_EQ(next.exitCode, 0) << next.output;
  Printed again = Parse(next.output);
  ASSERT_EQ(again.screens.size(), 1u) << next.output;
  ASSERT_EQ(again.places.size(), 1u) << next.output;
  EXPECT_EQ(again.screens[0].width, 800);
  EXPECT_EQ(again.screens[0].height, 600);
  EXPECT_EQ(again.places[0].start, after.start);
  EXPECT_EQ(again.places[0].end, after.end);
}

// F11 fills the display with the page and gives the window back as it was;
// the place read stays.
TEST_F(DesktopProgramTest, F11FillsTheDisplayAndGivesItBack) {
  test::ProgramResult run = Run(Events("full.events",
                                       "resize 600 700\nkey PgDn\nprint screen\nprint state\nkey F11\nprint screen\n"
                                       "print state\nkey F11\nprint screen\nprint state\n"),
                                Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Printed printed = Parse(run.output);
  ExpectScreensAroundOnePlace(printed,
                              {{600, 700, 96, 0, 0}, {kDisplayWidth, kDisplayHeight, 96, 1, 0}, {600, 700, 96, 0, 0}});
  ASSERT_EQ(printed.places.size(), 3u) << run.output;
  EXPECT_EQ(printed.places[2].end, printed.places[0].end);
}

// Display > Rotate turns the screen as a device's turns: the window's
// width and height swap at each quarter turn, and the page is laid out
// again around the place read.
TEST_F(DesktopProgramTest, RotateSwapsTheWindowsSides) {
  constexpr const char* kRotate = "command 40085\nprint screen\nprint state\n";
  test::ProgramResult run =
      Run(Events("turn.events",
                 std::string("resize 600 700\nkey PgDn\nprint screen\nprint state\n") + kRotate + kRotate + kRotate),
          Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ExpectScreensAroundOnePlace(Parse(run.output), {{600, 700, 96, 0, 0},
                                                   {700, 600, 96, 0, 90},
                                                   {600, 700, 96, 0, 180},
                                                   {700, 600, 96, 0, 270}});
}

// The window's input method finds its compiled compose table in a cache
// folder of the reader's own (made for the owner alone, as the input
// method asks) from the second start on, unless the user names a folder.
TEST_F(DesktopProgramTest, TheComposeTableIsCachedInAFolderOfTheReadersOwn) {
  struct Case {
    bool userNamesOne;
  };
  const fs::path cache = root / ".cache" / "compose";
  for (const Case c : {Case{false}, Case{true}}) {
    fs::remove_all(root / ".cache");
    const std::string named = c.userNamesOne ? (folder / "own").string() : "";
    test::ProgramRun run(Arguments(Events("look.events", "print screen\n"), Book("one.txt")), folder.Path(), true,
                         {s_display->Variable(), "XCOMPOSECACHE=" + named});
    std::string output;
    ASSERT_EQ(run.Finish(output), 0) << output;
    EXPECT_EQ(fs::exists(cache), !c.userNamesOne);
    if (!c.userNamesOne) {
      EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
      // The input method keeps no cache for the superuser.
      if (geteuid() != 0) {
        EXPECT_FALSE(fs::is_empty(cache));
      }
    }
  }
}

// A second start with a file closes the running reader, which keeps its
// place, and shows the file.
TEST_F(DesktopProgramTest, ASecondStartWithAFileEndsTheRunningReader) {
  test::ProgramRun first(Arguments(Events("first.events", std::string("key PgDn\nprint state\n") + kWaitsForTheEnd),
                                   Book("long.txt")),
                         folder.Path(), true, {s_display->Variable()});
  std::string line;
  ASSERT_TRUE(first.ReadLine(line));
  Printed firstPrinted = Parse(line);
  ASSERT_EQ(firstPrinted.places.size(), 1u);

  test::ProgramResult second = Run(Events("second.events", "print state\n"), Book("one.txt"));
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_NE(second.output.find("\\books\\one.txt"), std::string::npos) << second.output;
  std::string rest;
  EXPECT_EQ(first.Finish(rest), 0);
  EXPECT_EQ(rest, "");

  test::ProgramResult back = Run(Events("back.events", "print state\n"), Book("long.txt"));
  Printed backPrinted = Parse(back.output);
  ASSERT_EQ(backPrinted.places.size(), 1u) << back.output;
  EXPECT_EQ(backPrinted.places[0].start, firstPrinted.places[0].start);
}

// SIGTERM, SIGINT and SIGHUP close the reader as Ctrl+Q does: it keeps its
// place and exits 0.
TEST_F(DesktopProgramTest, TerminationSignalsCloseTheReaderAsCtrlQDoes) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    fs::remove_all(root);
    test::WriteShellFixtures(root / "books");
    test::ProgramRun run(Arguments(Events("turn.events", std::string("key PgDn\nkey PgDn\nprint state\n") + kWaitsForTheEnd),
                                   Book("long.txt")),
                         folder.Path(), true, {s_display->Variable()});
    std::string line;
    ASSERT_TRUE(run.ReadLine(line)) << signal;
    Printed printed = Parse(line);
    ASSERT_EQ(printed.places.size(), 1u) << signal;
    ASSERT_TRUE(run.Signal(signal));
    std::string rest;
    EXPECT_EQ(run.Finish(rest), 0) << signal;
    EXPECT_EQ(rest, "") << signal;

    test::ProgramResult again = Run(Events("look.events", "print state\n"));
    Printed kept = Parse(again.output);
    ASSERT_EQ(kept.places.size(), 1u) << again.output;
    EXPECT_EQ(kept.places[0].start, printed.places[0].start) << signal;
  }
}

}  // namespace
}  // namespace nubrio
