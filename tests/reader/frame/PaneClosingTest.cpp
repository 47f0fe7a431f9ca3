// The small windows a reader opens over the page close the way a person
// expects: Escape, Back or a tap beside them, the page under them as it
// was and turning again afterwards; a link inside one is still followed,
// and the hint of "Add link" lets the reader page to the target it asks
// for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "platform/backend/PngFile.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/LibraryDictionary.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The flags of a note among the annotations.
constexpr std::uint32_t kNoteFlags = 2;
constexpr const char* kWords = "fox\tanimal\tA red animal\ncan\tverb\tTo be able\ncan\tnoun\tA tin\n";

// The page number of a "state" line; -1 without one.
int PageOf(const std::string& state) {
  const std::size_t at = state.find(" page=");
  return at == std::string::npos ? -1 : std::stoi(state.substr(at + 6));
}

std::vector<std::uint32_t> Pixels(const fs::path& shot) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  return image.pixels;
}

class PaneClosingTest : public ::testing::Test {
 protected:
  PaneClosingTest() { test::WriteShellFixtures(run.Root() / "books"); }

  void AddDictionary() { test::WriteLibraryDictionary(run.Root(), "dict.pdb", 1033, 1033, kWords); }

  std::string Events(const std::string& events) {
    EXPECT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events), RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  // Each way of closing the pane the events open: nothing is left open,
  // the screen is the page as it was before the pane, and the next key
  // turns the page.
  void ExpectEachWayClosesIt(const std::string& pane, const std::string& opens) {
    for (const char* closer : {"key Escape\n", "key Backspace\n", "tap 200 250\n"}) {
      const fs::path before = shots.Path() / "before.png";
      const fs::path after = shots.Path() / "after.png";
      const std::string out = Events("print state\nshot " + before.string() + "\n" + opens + "print popups\n" + closer +
                                     "print popups\nshot " + after.string() + "\nprint state\nkey Space\nprint state\n");
      const std::string where = pane + ", " + closer + out;
      ASSERT_EQ(test::LinesStartingWith(out, "popup ").size(), 1u) << where;
      const std::vector<std::string> states = test::LinesStartingWith(out, "state ");
      ASSERT_EQ(states.size(), 3u) << where;
      EXPECT_EQ(states[1], states[0]) << where;
      EXPECT_EQ(PageOf(states[2]), PageOf(states[0]) + 1) << where;
      EXPECT_TRUE(Pixels(after) == Pixels(before)) << where;
    }
  }

  test::TempDir shots;
  test::ReaderRun run;
};

TEST_F(PaneClosingTest, EachPaneClosesWithEscapeBackOrATapBesideIt) {
  AddDictionary();
  // A note, whose text the tip of an annotation shows.
  std::uint32_t note = AnnotationFile::kNotFound;
  ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()},
                    "answer text My note\naction 40\nkey Right\naction 43\n",
                    [&note](Application& application) {
                      AnnotationFile* file =
                          application.GetDocumentWindow()->GetView()->Session().GetAnnotationFile();
                      BookmarkKey key;
                      for (std::uint32_t id = file->FindBookmark(0, 0xFFFFFFFF, key); id != AnnotationFile::kNotFound;
                           id = file->FindNextBookmark(key)) {
                        note = file->GetBookmarkFlags(id) == kNoteFlags ? id : note;
                      }
                    }),
            RunResult::kLoopEnded);
  ASSERT_NE(note, AnnotationFile::kNotFound);
  const std::string tip = "host window display_bookmark_tip n:" + std::to_string(note) + "\n";
  const struct {
    const char* pane;
    const char* opens;
  } panes[] = {
      {"an entry", "lookup-word fox 1033\n"},
      {"the entries of a word", "lookup-word can 1033\n"},
      {"an alert", "script window.alert('hello')\n"},
      {"a tip", "script window.display_tip('a tip',2)\n"},
      {"an annotation's text", tip.c_str()},
  };
  for (const auto& pane : panes) {
    ExpectEachWayClosesIt(pane.pane, pane.opens);
  }
}

TEST_F(PaneClosingTest, ThePaneOfferingADictionaryClosesAsTheOthersDo) {
  ExpectEachWayClosesIt("the store, without a dictionary", "lookup-word fox 1033\n");
}

// A link inside an entry's pane is followed: "More" opens the dictionary at
// the entry.
TEST_F(PaneClosingTest, TheMoreLinkOfAnEntryStillOpensIt) {
  // "More" stands at the end of the pane's line in the test face.
  AddDictionary();
  const std::string out = Events("lookup-word fox 1033\ntap 186 25\nprint popups\nprint state\n");
  EXPECT_EQ(test::LinesStartingWith(out, "popup "), std::vector<std::string>{}) << out;
  const std::vector<std::string> states = test::LinesStartingWith(out, "state ");
  ASSERT_EQ(states.size(), 1u) << out;
  EXPECT_EQ(states[0].rfind("state url=\\eBooks\\dict.pdb kind=1 ", 0), 0u) << states[0];
}

// "Add link" on a selection of the first page shows its hint; the page keys
// close it and turn to the second page, where "Set link target" ends the
// link there.
TEST_F(PaneClosingTest, TheAddLinkHintLetsTheReaderPageToTheTarget) {
  const std::string out = Events("action 40\nkey Right\naction 53\nprint popups\nkey PgDn\nkey PgDn\nprint state\n"
                                 "action 54\nprint annotations\n");
  ASSERT_EQ(test::LinesStartingWith(out, "popup "), std::vector<std::string>{"popup pane"}) << out;
  const std::vector<std::string> states = test::LinesStartingWith(out, "state ");
  ASSERT_EQ(states.size(), 1u) << out;
  ASSERT_EQ(PageOf(states[0]), 2) << out;
  const long pageStart = std::stol(states[0].substr(states[0].find(" start=") + 7));
  // The source (flags 32) on the first page, the target (flags 16384) at
  // the start of the second.
  const std::vector<std::string> link = test::LinesStartingWith(out, "1 ");
  ASSERT_EQ(link.size(), 2u) << out;
  EXPECT_NE(link[0].find(" 32 32 "), std::string::npos) << link[0];
  EXPECT_EQ(link[1].rfind("1 " + std::to_string(pageStart) + " ", 0), 0u) << link[1];
  EXPECT_NE(link[1].find(" 16384 "), std::string::npos) << link[1];
}

}  // namespace
}  // namespace nubrio
