// The note's text dialog as a user meets it: "Add note" from the menu of a
// selection made with the pen opens it on the selected text, and what the
// user then types or presses decides the note's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// A drag down the page's lines, then "Add note", the fourth entry of the
// selection's menu; the dialog is left to the keys that follow.
constexpr const char* kAddNoteOnSelection =
    "down 30 100\nmove 30 160\nup 30 160\nanswer text wait\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n";
// The dialog's OK, on its caption.
constexpr const char* kOk = "tap 218 12\n";

// The selected text pre-fills the box selected whole: typing replaces it,
// and an arrow key keeps it, the caret after it.
TEST(AnnotationTextDialogProgram, TheSelectedTextIsReplacedByTypingAndKeptByAnArrow) {
  const struct {
    const char* keys;
    const char* note;  // as the listing of annotations prints its text
  } cases[] = {
      {"char my note\n", "my note"},
      {"key Right\nchar !\n", "Line 7\\r\\nLine 8\\r\\nLine 9\\r\\nLine!"},
  };
  for (const auto& c : cases) {
    test::TempDir folder;
    const fs::path root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
    test::WriteFileText(folder / "events",
                        std::string(kAddNoteOnSelection) + c.keys + kOk + "print annotations\nclose\n");
    const test::ProgramResult run =
        test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events",
                          (folder / "events").string(), (root / "books" / "long.txt").string()},
                         folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A note (kind 2) with the text.
    const std::vector<std::string> notes = test::LinesStartingWith(run.output, "1 ");
    ASSERT_EQ(notes.size(), 1u) << run.output;
    EXPECT_TRUE(notes[0].ends_with(std::string(" 32 2 ") + c.note)) << notes[0];
  }
}

}  // namespace
}  // namespace nubrio
