// The reading position bar in the reading window, as a user meets it: a
// strip above the soft keys that action 115 takes away and brings back,
// the page taking the room it leaves; a tap on its track that moves the
// reading there, one beside a mark that opens the book's named place, and
// one on the page number that asks for the page to go to.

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

struct Bar {
  bool shown = false;
  int top = 0;
  int height = 0;
  int trackLeft = 0;
  int trackWidth = 0;
  int field = 0;
};

struct State {
  long start = -1;
  long end = -1;
  int posbar = -1;
};

struct Printed {
  std::vector<Bar> bars;
  std::vector<State> states;
};

Printed Parse(const std::string& output) {
  static const std::regex kBar(R"(posbar shown=1 rect=\d+,(\d+),\d+,(\d+) track=(\d+)\+(\d+) field=(\d+) .*)");
  static const std::regex kState(R"(state url=\S+ kind=\d+ page=-?\d+ start=(-?\d+) end=(-?\d+) .* posbar=(\d) .*)");
  Printed printed;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, kBar)) {
      printed.bars.push_back(Bar{true, std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                                 std::stoi(match[4]), std::stoi(match[5])});
    } else if (line == "posbar shown=0") {
      printed.bars.push_back(Bar{});
    } else if (std::regex_match(line, match, kState)) {
      printed.states.push_back(State{std::stol(match[1]), std::stol(match[2]), std::stoi(match[3])});
    }
  }
  return printed;
}

// A page of the book's text whose head names a place three quarters of
// the way in.
std::string GuidedBook(std::size_t& placeAt) {
  const std::string head = "<html><head><guide><reference type=\"toc\" title=\"Notes\" filepos=\"";
  std::string body = "\"/></guide></head><body>";
  for (int i = 1; i <= 1000; ++i) {
    body += "<p>Paragraph " + std::to_string(i) + " of the guided book.</p>";
  }
  body += "</body></html>";
  // The position's digits count in the text before it: six of them.
  placeAt = (head.size() + 6 + body.size()) * 3 / 4;
  std::string digits = std::to_string(placeAt);
  digits.insert(0, 6 - digits.size(), '0');
  return head + digits + body;
}

class PositionBarProgramTest : public ::testing::Test {
 protected:
  PositionBarProgramTest() : root(folder.Path() / "R") { test::WriteShellFixtures(root / "books"); }

  Printed Run(const std::string& events, const std::string& book = "long.txt") {
    test::WriteFileText(folder / "run.events", events);
    const test::ProgramResult result =
        test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--size", "240x320", "--events",
                          (folder / "run.events").string(), (root / "books" / book).string()},
                         folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    output = result.output;
    return Parse(result.output);
  }

  // "tap X Y" at a point of the bar's track: fraction of its width.
  static std::string TapOnTrack(const Bar& bar, double fraction) {
    const int x = bar.trackLeft + static_cast<int>(bar.trackWidth * fraction);
    return "tap " + std::to_string(x) + " " + std::to_string(bar.top + bar.height / 2) + "\n";
  }

  test::TempDir folder;
  fs::path root;
  std::string output;
};

// Shown at first (a new configuration ticks "Show the progress bar"),
// hidden and shown again by action 115; the page gives the bar its room
// and takes it back, and the choice outlives the run.
TEST_F(PositionBarProgramTest, Action115TogglesTheBarAndThePageMakesRoomForIt) {
  Printed first = Run("print state\nprint posbar\naction 115\nprint state\nprint posbar\naction 115\nprint state\n"
                      "action 115\nclose\n");
  ASSERT_EQ(first.states.size(), 3u) << output;
  ASSERT_EQ(first.bars.size(), 2u) << output;
  EXPECT_EQ(first.states[0].posbar, 1);
  EXPECT_EQ(first.states[1].posbar, 0);
  EXPECT_EQ(first.states[2].posbar, 1);
  EXPECT_TRUE(first.bars[0].shown);
  EXPECT_FALSE(first.bars[1].shown);
  EXPECT_GT(first.bars[0].height, 0);
  EXPECT_LT(first.states[0].end, first.states[1].end);
  EXPECT_EQ(first.states[2].end, first.states[0].end);

  Printed next = Run("print state\naction 115\nprint state\nclose\n");
  ASSERT_EQ(next.states.size(), 2u) << output;
  EXPECT_EQ(next.states[0].posbar, 0);
  EXPECT_EQ(next.states[1].posbar, 1);
}

// The middle of the track is about the middle of the book, its start the
// first page; the page number asks for the go-to-page bar; the library has
// no bar.
TEST_F(PositionBarProgramTest, TapsOnTheTrackMoveTheReadingAndTheNumberAsksForAPage) {
  const Printed layout = Run("print posbar\nclose\n");
  ASSERT_EQ(layout.bars.size(), 1u) << output;
  const Bar bar = layout.bars[0];
  ASSERT_TRUE(bar.shown) << output;
  ASSERT_GT(bar.trackWidth, 50) << output;
  const long length = static_cast<long>(test::LongText().size());

  const std::string field =
      "tap " + std::to_string(240 - bar.field / 2) + " " + std::to_string(bar.top + bar.height / 2) + "\n";
  const Printed taps =
      Run(TapOnTrack(bar, 0.5) + "print state\n" + TapOnTrack(bar, 0.0) + "print state\n" + field + "print dialog\n" +
          "action 0\nprint state\nclose\n");
  ASSERT_EQ(taps.states.size(), 3u) << output;
  const State middle = taps.states[0];
  EXPECT_LE(middle.start, length / 2) << output;
  EXPECT_GT(middle.end, length / 2 - length / bar.trackWidth) << output;
  EXPECT_EQ(taps.states[1].start, 0) << output;
  EXPECT_NE(output.find("1091 static \"Go to page 1 of "), std::string::npos) << output;
  EXPECT_EQ(taps.states[2].posbar, 0) << output;
}

// A tap within the margin of a mark opens the place the book names there,
// not the page under the tap, which lies a page or more further on.
TEST_F(PositionBarProgramTest, ATapBesideAMarkOpensTheNamedPlace) {
  std::size_t placeAt = 0;
  const std::string book = GuidedBook(placeAt);
  test::WriteFileText(root / "books" / "guided.html", book);
  const Printed layout = Run("print posbar\nclose\n", "guided.html");
  ASSERT_EQ(layout.bars.size(), 1u) << output;
  const Bar bar = layout.bars[0];
  ASSERT_TRUE(bar.shown) << output;
  ASSERT_GT(bar.trackWidth, 50) << output;

  const double nearMark = static_cast<double>(placeAt) / static_cast<double>(book.size()) + 6.0 / bar.trackWidth;
  const Printed tapped = Run(TapOnTrack(bar, nearMark) + "print state\nclose\n", "guided.html");
  ASSERT_EQ(tapped.states.size(), 1u) << output;
  EXPECT_LE(tapped.states[0].start, static_cast<long>(placeAt)) << output;
  EXPECT_GT(tapped.states[0].end, static_cast<long>(placeAt)) << output;
}

}  // namespace
}  // namespace nubrio
