// The reader run as a person runs it on a mark-up book of several
// megabytes: End reads the book to its end in steps between the window's
// messages, so that Escape gives the move up and a quit ends the run before
// the end is reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/fixtures/gen/NovelFixture.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

struct Shown {
  long start = 0;
  long end = 0;
};

class LongWalkProgramTest : public ::testing::Test {
 protected:
  LongWalkProgramTest() {
    root = folder.Path() / "R";
    fs::create_directories(root / "books");
    html = test::NovelHtml(6u << 20);
    test::WriteFileText(root / "books" / "novel.html", html);
  }

  // Runs the reader on the events (on the book when asked); the pages
  // "print state" showed, in order.
  std::vector<Shown> Run(const std::string& events, bool openBook) {
    test::WriteFileText(folder / "run.events", events);
    std::vector<std::string> arguments = {"--headless", "--root",   root.string(),
                                          "--font",     "test",     "--events",
                                          (folder / "run.events").string()};
    if (openBook) {
      arguments.push_back((root / "books" / "novel.html").string());
    }
    const test::ProgramResult run = test::RunProgram(arguments, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    static const std::regex kPage(R"(state url=\S+ kind=1 page=-?\d+ start=(\d+) end=(\d+) )");
    std::vector<Shown> shown;
    for (std::sregex_iterator at(run.output.begin(), run.output.end(), kPage), end; at != end; ++at) {
      shown.push_back(Shown{std::stol((*at)[1]), std::stol((*at)[2])});
    }
    return shown;
  }

  test::TempDir folder;
  fs::path root;
  std::string html;
};

TEST_F(LongWalkProgramTest, EscapeGivesTheMoveToTheEndUpAndEndMadeAgainGetsThere) {
  const std::vector<Shown> shown =
      Run("print state\nkey End\nkey Esc\nwait 1000\nprint state\nkey End\nwait 1000\nprint state\n", true);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].start, shown[0].start);
  EXPECT_EQ(shown[2].end, static_cast<long>(html.size()));
}

TEST_F(LongWalkProgramTest, AQuitWhileTheBookIsReadToItsEndEndsTheRunWhereItWas) {
  const std::vector<Shown> first = Run("print state\nkey End\nquit\n", true);
  ASSERT_EQ(first.size(), 1u);
  // The next start shows the place the run ended at.
  const std::vector<Shown> next = Run("print state\n", false);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].start, first[0].start);
}

}  // namespace
}  // namespace nubrio
