// Annotations made through the nubrio program as a user's events file
// makes them: a bookmark by its soft key, a note at no selection, a
// highlight chosen from the selection menu, a sketch page drawn; the side
// file then read by the tool and by a reader of the file format alone,
// and the bookmark removed again by a second run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

std::pair<long, long> PageRange(const std::string& state) {
  static const std::regex kRange(R"(.* start=(-?\d+) end=(-?\d+) .*)");
  std::smatch match;
  if (!std::regex_match(state, match, kRange)) {
    return {-2, -2};
  }
  return {std::stol(match[1]), std::stol(match[2])};
}

// The annotation lines of an output: those that begin with a group.
std::vector<std::string> AnnotationLines(const std::string& output) {
  std::vector<std::string> lines = test::LinesStartingWith(output, "1 ");
  for (const std::string& line : test::LinesStartingWith(output, "2 ")) {
    lines.push_back(line);
  }
  return lines;
}

class AnnotationProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  test::ProgramResult Run(const std::string& book, const std::string& events) {
    test::WriteFileText(folder / "run.events", events);
    return test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--size", "240x320",
                             "--events", (folder / "run.events").string(), book},
                            folder.Path());
  }

  test::CommandResult Tool(const std::string& arguments) {
    const fs::path tool = fs::path(NUBRIO_BINARY_DIR) / "tools" / "nubrio-tool";
    return test::RunCommand("NUBRIO_ROOT='" + root.string() + "' '" + tool.string() + "' " + arguments);
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(AnnotationProgramTest, BookmarkNoteHighlightAndSketchReadBackEverywhere) {
  const std::string book = (root / "books" / "long.txt").string();
  const test::ProgramResult run = Run(
      book,
      "print bar\nprint bar 50067\nkey PgDn\nprint state\ncommand 40079\nprint bar 40079\nkey PgDn\n"
      "print state\nanswer text My note\ncommand 50043\ndown 30 100\nmove 30 160\nup 30 160\nkey Down\n"
      "key Down\nkey Down\nkey Enter\nkey PgDn\nprint state\ncommand 50052\ndown 60 100\nmove 61 100\n"
      "move 90 100\nmove 120 100\nmove 120 130\nmove 120 160\nup 120 160\ncommand 40167\n"
      "print annotations\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 3u) << run.output;
  const long s2 = PageRange(states[0]).first;
  const long s3 = PageRange(states[1]).first;
  const auto [s4, e4] = PageRange(states[2]);
  EXPECT_EQ(test::LinesStartingWith(run.output, "actions "), std::vector<std::string>{"actions 45 49 42 43 44 16 52 53"});
  const std::vector<std::string> lines = AnnotationLines(run.output);
  ASSERT_EQ(lines.size(), 4u) << run.output;
  EXPECT_EQ(lines[0].rfind("1 " + std::to_string(s2) + ' ' + std::to_string(s2) + ' ' + std::to_string(s2) +
                               " 0 0 1 ",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "1 " + std::to_string(s3) + ' ' + std::to_string(s3 + 50) + ' ' + std::to_string(s3) +
                          " 0 32 2 My note");
  static const std::regex kHighlight(R"(1 (\d+) (\d+) (\d+) 0 16776975 4 (.+))");
  std::smatch highlight;
  ASSERT_TRUE(std::regex_match(lines[2], highlight, kHighlight)) << lines[2];
  EXPECT_GT(std::stol(highlight[1]), s3);
  EXPECT_GT(std::stol(highlight[2]), std::stol(highlight[1]));
  EXPECT_EQ(std::stol(highlight[3]), s3);
  EXPECT_NE(highlight[4].str().find("\\r\\nLine "), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "1 " + std::to_string(s4) + ' ' + std::to_string(e4) + ' ' + std::to_string(s4) +
                          " 0 4294967055 8 -");

  EXPECT_EQ(AnnotationLines(Tool("annotations list '" + book + "'").output), lines);
  const std::string sketch = Tool("annotations sketch '" + book + "'").output;
  EXPECT_NE(sketch.find("sketch " + std::to_string(s4) + ' ' + std::to_string(e4) +
                        " colour=0xFFFFFF0F transparent=0 frame="),
            std::string::npos)
      << sketch;
  EXPECT_NE(sketch.find("strokes=1 points=3 bytes=76\nstroke 1 0 3 0,0,0\npoints 60,100 120,100 120,160\n"),
            std::string::npos)
      << sketch;

  if (test::HostProgramExists("python3")) {
    const std::string script = test::SourcePath("tests/reader/support/read_side_file.py").string();
    const std::string read =
        test::RunCommand("python3 '" + script + "' '" + (root / "books" / "long.vrp").string() + "'").output;
    EXPECT_EQ(AnnotationLines(read), lines) << read;
    EXPECT_NE(read.find("sketch " + std::to_string(s4) + ' ' + std::to_string(e4) +
                        " colour=0xFFFFFF0F transparent=0 strokes=1 points=3 bytes=76"),
              std::string::npos)
        << read;
  }

  const test::ProgramResult again =
      Run(book + "##-pos" + std::to_string(s2), "print bar 40079\ncommand 40079\nprint annotations\nclose\n");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("text=\"Remove bookmark\""), std::string::npos) << again.output;
  const std::vector<std::string> left = AnnotationLines(again.output);
  EXPECT_EQ(left, std::vector<std::string>(lines.begin() + 1, lines.end()));
}

// The pane of an annotation's text offers to delete it and to edit it: Edit
// opens the text dialog and keeps the annotation, Delete removes it.
TEST_F(AnnotationProgramTest, TheNotesPaneEditsAndDeletes) {
  const std::string book = (root / "books" / "one.txt").string();
  const std::string added = Tool("annotations add '" + book + "' 0 5 0 0 32 2 'My note'").output;
  ASSERT_EQ(added.rfind("id=", 0), 0u) << added;
  const std::string tip = "host window display_bookmark_tip n:" + added.substr(3, added.find('\n') - 3) + "\n";
  // The links stand on the pane's second line: Delete, then Edit.
  const test::ProgramResult run = Run(book, tip + "print popups\nanswer text Our one\ntap 170 25\n"
                                            "print annotations\n" + tip + "tap 110 25\nprint annotations\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("run 21 \"Delete\" link=6:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("run 21 \"Edit\" link=6:"), std::string::npos) << run.output;
  EXPECT_EQ(AnnotationLines(run.output), std::vector<std::string>{"1 0 5 0 0 32 2 Our one"}) << run.output;
  EXPECT_EQ(Tool("annotations list '" + book + "'").output, "");
}

// A side file the reader never stamped, written by an older version (its
// header 28 bytes long) or before the book was read, keeps its bookmark
// through a reading; one stamped for another text loses it, once it is
// kept as it was found and the reader has said so.
TEST_F(AnnotationProgramTest, AnUnstampedSideFileKeepsItsBookmarks) {
  constexpr uint32_t kNone = 0xFFFFFFFF;
  auto header = [](uint32_t stamp, std::size_t length) {
    std::vector<uint8_t> words = test::BigEndianWords({kNone, 0, 0, kNone, kNone, 127, stamp, 0});
    words.resize(length, 0xFF);
    return words;
  };
  const std::vector<uint8_t> bookmark =
      test::BigEndianWords({0, 5, 0, 0, 0, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone});
  const struct {
    const char* what;
    std::vector<uint8_t> header;
    std::string listed;
    bool kept;
  } cases[] = {
      {"a 28-byte header", header(kNone, 28), "1 0 5 0 0 0 1 -\n", false},
      {"the stamp of its creation", header(kNone, 92), "1 0 5 0 0 0 1 -\n", false},
      {"another text's stamp", header(0x11223344, 92), "", true},
  };
  const std::string book = (root / "books" / "one.txt").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::PalmDatabaseFixture found =
        test::AnnotationFixture({test::TaggedRecord("BPAR", c.header), test::TaggedRecord("BKMK", bookmark)});
    found.WriteTo(root / "books" / "one.vrp");
    fs::remove(root / "books" / "one.vrp.damaged");
    const test::ProgramResult run = Run(book, "print annotations\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> messages = test::LinesStartingWith(run.output, "message ");
    EXPECT_EQ(messages.size(), c.kept ? 1u : 0u) << run.output;
    // The message comes at the opening, before the listing.
    EXPECT_EQ(messages.empty() ? run.output : run.output.substr(run.output.find('\n') + 1), c.listed);
    EXPECT_EQ(Tool("annotations list '" + book + "'").output, c.listed);
    EXPECT_EQ(fs::exists(root / "books" / "one.vrp.damaged"), c.kept);
    if (c.kept) {
      EXPECT_EQ(test::ReadFileBytes(root / "books" / "one.vrp.damaged"), found.Build());
    }
  }
}

// A page's timer leaves a chain of objects, each the last hold on the
// next, far longer than a stack could free one inside the other; leaving
// the page frees it, and the bookmark added on the page just before still
// reaches the side file.
TEST_F(AnnotationProgramTest, ABookmarkIsKeptWhenAPageLeavesALongChain) {
  std::string page = "<html><body>";
  for (int i = 0; i < 40; ++i) {
    page += "<p>Some words of a paragraph that take a line or two of the page.</p>";
  }
  test::WriteFileText(root / "books" / "chain.html", page + "</body></html>");
  const std::string book = (root / "books" / "chain.html").string();
  const test::ProgramResult run =
      Run(book,
          "script setTimeout('var o = new Object(); "
          "for (var i = 0; i < 1000000; i++) { var p = new Object(); p.next = o; o = p; }', 10)\n"
          "wait 100\nscript window.alert(String(i))\nprint popups\ncommand 40079\nprint annotations\n"
          "host window open t:one.txt\nprint state\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> links = test::LinesStartingWith(run.output, "run 0 ");
  ASSERT_EQ(links.size(), 1u) << run.output;
  EXPECT_GT(std::stol(links[0].substr(7)), 20000) << links[0];
  const std::vector<std::string> marked = AnnotationLines(run.output);
  ASSERT_EQ(marked.size(), 1u) << run.output;
  EXPECT_NE(run.output.find("url=\\books\\one.txt"), std::string::npos) << run.output;

  const test::ProgramResult again = Run(book, "print annotations\nclose\n");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(AnnotationLines(again.output), marked);
}

}  // namespace
}  // namespace nubrio
