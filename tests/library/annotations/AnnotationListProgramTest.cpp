// The annotation list as a user reaches it: a bookmark and a note made in a
// first run of the program, then listed, filtered, renamed, kept from
// deletion by "Cancel" and shown again in a second run that opens no file
// (the last book comes back); the side file read afterwards by the tool and
// by a reader of the file format alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/reader/support/ResourceIcons.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

// The records of an annotation listing: the lines that begin with group 1.
std::vector<std::string> Records(const std::string& output) {
  std::vector<std::string> records;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("1 ", 0) == 0) {
      records.push_back(line);
    }
  }
  return records;
}

// A record's text (its eighth field) as a row shows it: each escaped line
// break a blank.
std::string RowText(const std::string& record) {
  std::size_t at = 0;
  for (int field = 0; field < 7 && at != std::string::npos; ++field) {
    at = record.find(' ', at);
    if (at != std::string::npos) {
      ++at;
    }
  }
  std::string text = at != std::string::npos ? record.substr(at) : std::string();
  for (const char* escape : {"\\r", "\\n"}) {
    for (std::size_t found = text.find(escape); found != std::string::npos; found = text.find(escape)) {
      text.replace(found, 2, " ");
    }
  }
  return text;
}

class AnnotationListProgramTest : public ::testing::Test {
 protected:
  AnnotationListProgramTest() : root(folder.Path() / "R") { test::WriteShellFixtures(root / "books"); }

  std::string Run(const std::string& events, const std::string& book) {
    test::WriteFileText(folder / "events", events);
    std::vector<std::string> arguments = {"--headless", "--root", root.string(), "--font", "test",
                                          "--events",   (folder / "events").string()};
    if (!book.empty()) {
      arguments.push_back(book);
    }
    const test::ProgramResult result = test::RunProgram(arguments, folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }

  test::CommandResult Tool(const std::string& arguments) {
    const fs::path tool = fs::path(NUBRIO_BINARY_DIR) / "tools" / "nubrio-tool";
    return test::RunCommand("NUBRIO_ROOT='" + root.string() + "' '" + tool.string() + "' " + arguments);
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(AnnotationListProgramTest, ListsFiltersRenamesAndKeepsWhatACancelledDeletionKeeps) {
  const std::string book = (root / "books" / "long.txt").string();
  (void)Run("key PgDn\ncommand 40079\nkey PgDn\nanswer text My note\ncommand 50043\nclose\n", book);
  const std::vector<std::string> made = Records(Tool("annotations list '" + book + "'").output);
  ASSERT_EQ(made.size(), 2u);
  const std::string bookmark = RowText(made[0]);

  const std::string output = Run(
      "action 15\nprint listwindow\ncommand 40107\nprint listwindow\nanswer text Better note\ncommand 40171\n"
      "command 40001\nanswer cancel\ncommand 40023\nprint listwindow\nclose\n",
      "");
  const std::vector<std::string> expected = {
      "list 12000 status=\"2 Annotations\" size=\"\" soft=\"Open\"",
      "row \"" + bookmark + " (2)\" icon=0 sel",
      "row \"My note (3)\" icon=1",
      "list 12000 status=\"1 Notes\" size=\"\" soft=\"Open\"",
      "row \"My note (3)\" icon=1 sel",
      "message \"Confirm deletion ...\" \"Are you sure that you want to delete this annotation ?\" -> cancel",
      "list 12000 status=\"2 Annotations\" size=\"\" soft=\"Open\"",
      "row \"" + bookmark + " (2)\" icon=0",
      "row \"Better note (3)\" icon=1 sel",
  };
  std::vector<std::string> printed;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("list ", 0) == 0 || line.rfind("row ", 0) == 0 || line.rfind("message ", 0) == 0) {
      printed.push_back(line);
    }
  }
  EXPECT_EQ(printed, expected) << output;

  const std::vector<std::string> kept = Records(Tool("annotations list '" + book + "'").output);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], made[0]);
  EXPECT_TRUE(kept[1].ends_with(" 0 32 2 Better note")) << kept[1];
  if (test::HostProgramExists("python3")) {
    const std::string script = test::SourcePath("tests/reader/support/read_side_file.py").string();
    const std::string read =
        test::RunCommand("python3 '" + script + "' '" + (root / "books" / "long.vrp").string() + "'").output;
    EXPECT_EQ(Records(read), kept) << read;
  }
}

// Each kind's row shows the kind's own icon (bookmark, note, highlight,
// link, modification, drawing, top down as they were made), and the keys
// that go back in the reading window, Escape and Backspace, close the list
// on the book as its Close does; the list's status bar and soft keys stand
// clear of each other and of the reading window's.
TEST_F(AnnotationListProgramTest, RowsShowTheirKindsIconsAndTheBackKeysClose) {
  const std::string book = (root / "books" / "long.txt").string();
  (void)Run("close\n", book);
  struct Kind {
    int flags;
    int icon;
  };
  const Kind kinds[] = {{1, 181}, {2, 180}, {4, 182}, {32, 194}, {16, 195}, {8, 196}};
  for (const Kind& kind : kinds) {
    const test::CommandResult added =
        Tool("annotations add '" + book + "' 100 200 100 0 15 " + std::to_string(kind.flags) + " Kind" +
             std::to_string(kind.flags));
    ASSERT_EQ(added.exitCode, 0) << added.output;
  }
  const fs::path shot = folder / "list.png";
  const std::string output =
      Run("action 15\nprint listwindow\nprint layout\nshot " + shot.string() +
              "\nkey Esc\nprint listwindow\nprint state\naction 15\nkey Backspace\nprint listwindow\nprint state\n"
              "action 15\naction 0\nprint listwindow\nprint layout\nclose\n",
          book);
  std::vector<std::string> lists;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("list ", 0) == 0) {
      lists.push_back(line);
    }
  }
  ASSERT_EQ(lists.size(), 4u) << output;
  EXPECT_EQ(lists[0].rfind("list 12000 status=\"6 Annotations\"", 0), 0u) << lists[0];
  EXPECT_EQ(lists[1], "list none");
  EXPECT_EQ(lists[2], "list none");
  // The library takes the book's place, and the book's list goes with it.
  EXPECT_EQ(lists[3].rfind("list 10000 ", 0), 0u) << lists[3];
  EXPECT_EQ(test::LinesStartingWith(output, "state url=\\books\\long.txt kind=1 ").size(), 2u) << output;
  // Nothing covers another: the status bar stands over the list's soft
  // keys, and the reading window's bars give way to the list's.
  EXPECT_EQ(test::LinesStartingWith(output, "layout "), (std::vector<std::string>{"layout ok", "layout ok"}));
  EXPECT_TRUE(test::LinesStartingWith(output, "overlap ").empty()) << output;

  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  int above = -1;
  for (const Kind& kind : kinds) {
    const auto at = test::FindIcon(image, test::ReadIcon(kind.icon), false);
    ASSERT_TRUE(at.has_value()) << kind.icon;
    EXPECT_GT(at->second, above) << kind.icon;
    above = at->second;
  }
}

}  // namespace
}  // namespace nubrio
