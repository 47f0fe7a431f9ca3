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

std::uint32_t PixelAt(const platform::XrgbImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)] &
         0xFFFFFFu;
}

platform::XrgbImage ReadShot(const fs::path& path) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(path.string(), image, error)) << error;
  return image;
}

// The values of "NAME=NUMBER" in the first line of the output that starts
// with the prefix, in order; -1 where a name is missing.
std::vector<long> NumbersOf(const std::string& output, const std::string& prefix, std::size_t occurrence,
                            const std::vector<std::string>& names) {
  std::istringstream lines(output);
  std::string line;
  std::size_t seen = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) == 0 && seen++ == occurrence) {
      std::vector<long> numbers;
      for (const std::string& name : names) {
        const std::size_t at = line.find(" " + name + "=");
        numbers.push_back(at == std::string::npos ? -1 : std::stol(line.substr(at + name.size() + 2)));
      }
      return numbers;
    }
  }
  return std::vector<long>(names.size(), -1);
}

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

// The find bar docks above the soft-key bar and the page gives it its
// room: every line shown is whole and ends well above the soft keys, none
// stands between the bar and them, and the page shows fewer lines. The
// found words are selected on the page the view goes to (it starts at
// them); closing the bar lays that page out at full height again, the
// selection gone with the old layout.
TEST_F(DesktopProgramTest, TheFindBarTakesItsRoomFromThePageAndMarksTheFoundWords) {
  const fs::path open = folder / "open.png";
  const fs::path found = folder / "found.png";
  const fs::path closed = folder / "closed.png";
  // The reading position bar, shown by default, is taken away first: its
  // strip would stand between the page and the find bar.
  test::ProgramResult run = Run(Events("find.events", "action 115\nprint state\naction 4\nprint state\nshot " +
                                                          open.string() +
                                                          "\nchar Line 30\nkey Enter\nprint state\nshot " +
                                                          found.string() + "\nkey Esc\nprint state\nshot " +
                                                          closed.string() + "\n"),
                                Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> place{"start", "end"};
  const std::vector<long> before = NumbersOf(run.output, "state ", 0, place);
  const std::vector<long> docked = NumbersOf(run.output, "state ", 1, place);
  const std::vector<long> atTheWords = NumbersOf(run.output, "state ", 2, place);
  const std::vector<long> after = NumbersOf(run.output, "state ", 3, place);
  EXPECT_EQ(docked[0], before[0]);
  EXPECT_LT(docked[1], before[1]);
  EXPECT_GT(atTheWords[0], before[0]);
  EXPECT_EQ(after[0], atTheWords[0]);
  EXPECT_GT(after[1], atTheWords[1]);

  // The bar's links are blue and its find button greyed while the edit is
  // empty, its caret a line: the dark bands are the page's lines, then the
  // soft keys'.
  const platform::XrgbImage shot = ReadShot(open);
  // More than one dark pixel to a row leaves out the edit box's caret.
  const std::vector<test::ShotLine> bands = test::ShotLines(shot, 4);
  ASSERT_GE(bands.size(), 3u);
  const test::ShotLine& softKeys = bands.back();
  std::vector<int> heights;
  for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
    heights.push_back(bands[i].height);
  }
  const int line = Median(heights);
  for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
    EXPECT_EQ(bands[i].height, line) << "band " << i << " at " << bands[i].top;
  }
  const test::ShotLine& lastLine = bands[bands.size() - 2];
  EXPECT_GE(softKeys.top - (lastLine.top + lastLine.height), 2 * line);

  // The selection: the page with the bar open and the same page after it
  // closed differ on its first line only, which holds the found words.
  const platform::XrgbImage marked = ReadShot(found);
  const platform::XrgbImage plain = ReadShot(closed);
  ASSERT_EQ(marked.height, plain.height);
  int first = -1;
  int last = -1;
  for (int y = 0; y <= lastLine.top + lastLine.height; ++y) {
    for (int x = 0; x < marked.width; ++x) {
      if (PixelAt(marked, x, y) != PixelAt(plain, x, y)) {
        first = first < 0 ? y : first;
        last = y;
        break;
      }
    }
  }
  ASSERT_GE(first, 0);
  EXPECT_LE(first, bands.front().top + line);
  EXPECT_LE(last - first, 2 * line);
}

// Full screen from the library: the soft-key bar takes the whole width of
// the display at its foot, and nothing is left unpainted below it.
TEST_F(DesktopProgramTest, FullScreenFromTheLibraryPlacesEveryBar) {
  const fs::path shot = folder / "library.png";
  test::ProgramResult run =
      Run(Events("library.events", "action 0\nkey F11\nprint screen\nshot " + shot.string() + "\n"), Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Printed printed = Parse(run.output);
  ASSERT_EQ(printed.screens.size(), 1u) << run.output;
  EXPECT_EQ(printed.screens[0].width, kDisplayWidth);
  EXPECT_EQ(printed.screens[0].height, kDisplayHeight);
  const platform::XrgbImage image = ReadShot(shot);
  ASSERT_EQ(image.height, kDisplayHeight);
  EXPECT_NE(PixelAt(image, image.width - 1, image.height - 1), 0u);
  // The bar's rows are one colour from edge to edge: it spans the width.
  for (int y = image.height - 20; y < image.height; ++y) {
    EXPECT_EQ(PixelAt(image, 0, y), PixelAt(image, image.width - 1, y)) << y;
  }
}

// The desktop's title names the open book, as the reader's window does,
// and the reader's own name over the library.
TEST_F(DesktopProgramTest, TheWindowTitleNamesTheBook) {
  test::ProgramResult run =
      Run(Events("title.events", "print window\naction 0\nprint window\n"), Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("title=\"long.txt - Nubrio Reader\"\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("title=\"Nubrio Reader\"\n"), std::string::npos) << run.output;
}

// F1 and F2 press the shown soft keys: on a page "Library" and the menu
// (its first item, Library), in the library "Read"; in full screen, where
// no soft key is shown, a soft key brings the bars back.
TEST_F(DesktopProgramTest, F1AndF2PressTheSoftKeys) {
  test::ProgramResult run = Run(Events("keys.events",
                                       "key F1\nprint state\nkey F1\nprint state\nkey F2\nkey Down\nkey Enter\n"
                                       "print state\nkey F1\nkey F11\nprint bar\nkey F2\nprint bar\n"),
                                Book("long.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> lines = test::LinesStartingWith(run.output, {"state ", "bar "});
  ASSERT_EQ(lines.size(), 5u) << run.output;
  EXPECT_NE(lines[0].find("state url=- "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("state url=\\books\\long.txt "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("state url=- "), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "bar none");
  EXPECT_EQ(lines[4].rfind("bar 103 ", 0), 0u) << lines[4];
}

// The reading position bar stands at the foot of the page in the desktop
// window as on a device: a tap at the middle of its track (the mouse as
// the pen) opens the middle of the book, and the track then shows the
// part read in blue up to the middle and the rest in grey.
TEST_F(DesktopProgramTest, TheReadingPositionBarShowsAndSetsThePlaceRead) {
  test::ProgramResult first = Run(Events("bar.events", "resize 600 700\nprint posbar\n"), Book("long.txt"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  static const std::regex kBar(R"(posbar shown=1 rect=0,(\d+),600,(\d+) track=(\d+)\+(\d+) field=\d+ .*\n)");
  std::smatch bar;
  ASSERT_TRUE(std::regex_search(first.output, bar, kBar)) << first.output;
  const int top = std::stoi(bar[1]);
  const int height = std::stoi(bar[2]);
  const int left = std::stoi(bar[3]);
  const int width = std::stoi(bar[4]);
  ASSERT_GT(width, 100);
  const int middleY = top + height / 2;

  const fs::path shot = folder / "bar.png";
  test::ProgramResult tapped = Run(Events("tap.events", "tap " + std::to_string(left + width / 2) + " " +
                                                            std::to_string(middleY) + "\nprint state\nshot " +
                                                            shot.string() + "\n"));
  ASSERT_EQ(tapped.exitCode, 0) << tapped.output;
  const Printed printed = Parse(tapped.output);
  ASSERT_EQ(printed.places.size(), 1u) << tapped.output;
  const long middle = static_cast<long>(test::LongText().size()) / 2;
  EXPECT_LE(printed.places[0].start, middle);
  EXPECT_GT(printed.places[0].end, middle - static_cast<long>(test::LongText().size()) / width);

  const platform::XrgbImage image = ReadShot(shot);
  ASSERT_EQ(image.width, 600);
  auto at = [&](int x) {
    return image.pixels[static_cast<std::size_t>(middleY) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
  };
  auto blue = [](std::uint32_t pixel) { return (pixel & 0xFF) == 0xFF && ((pixel >> 16) & 0xFF) < 0xFF; };
  auto grey = [](std::uint32_t pixel) {
    return (pixel & 0xFF) == ((pixel >> 16) & 0xFF) && (pixel & 0xFF) > 190 && (pixel & 0xFF) < 0xFF;
  };
  EXPECT_TRUE(blue(at(left + width / 4))) << std::hex << at(left + width / 4);
  EXPECT_TRUE(grey(at(left + width * 3 / 4))) << std::hex << at(left + width * 3 / 4);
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
