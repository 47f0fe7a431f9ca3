// A word selected on a book page looked up as a reader does it: chosen
// from the selection menu, by the default selection action, with the keys,
// or at once; shown at the word, in the dictionaries of its language; and
// the look-up offered only while a dictionary is there for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/text/TextString.h"
#include "pages/pane/ResultPopupWindow.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageTextSelection.h"
#include "reader/view/ReaderView.h"
#include "tests/reader/support/LibraryDictionary.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// "cat", the page's second word, in the test face on the 240-pixel screen.
constexpr const char* kDragOverCat = "down 54 17\nmove 66 17\nmove 74 17\nup 74 17\n";
constexpr const char* kPage = "<html><body><p>The cat sat on the mat.</p></body></html>";
constexpr const char* kCatEntry = "popup pane\nrun 0 \"cat: A small animal\"\n";

class SelectionLookupTest : public ::testing::Test {
 protected:
  SelectionLookupTest() { WritePage(kPage); }

  void WritePage(const std::string& html) {
    std::filesystem::create_directories(run.Root() / "books");
    test::WriteFileText(run.Root() / "books" / "page.html", html);
  }
  void AddEnglishDictionary() {
    test::WriteLibraryDictionary(run.Root(), "dict.pdb", 1033, 1033,
                                 "cat\tanimal\tA small animal\ndog\tanimal\tA loyal animal\n");
  }
  // The configuration the reader opens, with the options' default
  // selection action.
  void SetDefaultSelectionAction(std::uint32_t action) {
    std::filesystem::create_directories(run.Root() / "Windows");
    GlobalConfigFile config;
    ASSERT_EQ(config.Open(TextString(u"\\Windows\\VRP_global_configuration.vrp"), false), 0);
    ASSERT_EQ(config.SetWord(ConfigWord::kDefaultSelectionAction, action), StoreStatus::kDone);
    ASSERT_TRUE(config.Flush());
  }
  std::string Events(const std::string& events, std::function<void(Application&)> probe = {}) {
    EXPECT_EQ(run.Run({(run.Root() / "books" / "page.html").string()}, events, std::move(probe)),
              RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  test::ReaderRun run;
};

// Each way of looking the selected word up shows its entry.
TEST_F(SelectionLookupTest, EveryGestureShowsTheEntryOfTheSelectedWord) {
  const struct {
    const char* gesture;
    std::uint32_t defaultAction;
    std::string events;
  } cases[] = {
      {"Lookup from the selection menu", 0, std::string(kDragOverCat) + "key Down\nkey Enter\n"},
      {"the default selection action looks up", 2, kDragOverCat},
      {"a selection by the keys, then action 45", 0, "action 40\nkey Right\naction 45\n"},
      {"a selection by the keys ended by Enter", 0, "action 40\nkey Right\nkey Enter\nkey Enter\n"},
      {"look up at once, then Enter on the word", 0, "action 59\nkey Right\nkey Enter\n"},
  };
  AddEnglishDictionary();
  for (const auto& c : cases) {
    SetDefaultSelectionAction(c.defaultAction);
    const std::string out = Events(c.events + "print popups\n");
    EXPECT_NE(out.find(kCatEntry), std::string::npos) << c.gesture << "\n" << out;
  }
}

// The entry opens at the word, below its line, rather than at a corner of
// the page.
TEST_F(SelectionLookupTest, TheEntryIsShownAtTheWord) {
  AddEnglishDictionary();
  Rect word;
  Rect pane;
  // A screen wide enough for the entry to stand where it is placed.
  (void)Events("resize 480 640\naction 40\nkey Right\naction 45\n", [&](Application& application) {
    DocumentWindow* window = application.GetDocumentWindow();
    SelectedWord selected;
    ASSERT_TRUE(window->GetView()->Selection().GetWordAtPoint(selected));
    word = selected.rect;
    ASSERT_NE(window->GetFrame()->GetLookupWindows().GetPane(), nullptr);
    pane = window->GetFrame()->GetLookupWindows().GetPane()->GetRect();
  });
  ASSERT_FALSE(word.IsEmpty());
  EXPECT_EQ(pane.x, word.x);
  EXPECT_EQ(pane.y, static_cast<std::int32_t>(word.Bottom()));
}

// The word is looked up in the dictionaries of its own language: a French
// word of an English book in the French one, a Chinese character of an
// English book in the Chinese one, an English word in the English one.
TEST_F(SelectionLookupTest, TheWordsLanguageChoosesTheDictionaries) {
  const struct {
    const char* what;
    const char* page;
    const char* shown;
  } cases[] = {
      {"a French word",
       "<html lang=\"en-us\"><body><p>The <span lang=\"fr\">chat</span> sat.</p></body></html>",
       "popup pane\nrun 0 \"chat: A cat\"\n"},
      {"a French paragraph, its tag in capitals",
       "<html lang=\"EN-US\"><body><p lang=\"FR\">The chat sat.</p></body></html>",
       "popup pane\nrun 0 \"chat: A cat\"\n"},
      {"a French word given by xml:lang",
       "<html lang=\"en-us\"><body><p>The <span xml:lang=\"fr\">chat</span> sat.</p></body></html>",
       "popup pane\nrun 0 \"chat: A cat\"\n"},
      {"the same word in English", "<html lang=\"en-us\"><body><p>The chat sat.</p></body></html>",
       "popup pane\nrun 0 \"chat: An informal talk\"\n"},
      {"a Chinese character", "<html lang=\"en-us\"><body><p>The \xE7\x8C\xAB sat.</p></body></html>",
       "popup pane\nrun 0 \"\xE7\x8C\xAB: cat\"\n"},
  };
  test::WriteLibraryDictionary(run.Root(), "en.pdb", 1033, 1033, "chat\tnoun\tAn informal talk\n");
  test::WriteLibraryDictionary(run.Root(), "fr.pdb", 1036, 1033, "chat\tnoun\tA cat\n");
  test::WriteLibraryDictionary(run.Root(), "zh.pdb", 2052, 1033, "\xE7\x8C\xAB\tnoun\tcat\n", true);
  for (const auto& c : cases) {
    WritePage(c.page);
    const std::string out = Events("action 40\nkey Right\naction 45\nprint popups\n");
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.what << "\n" << out;
  }
}

// Look-ups are offered while a dictionary of the library is there for the
// word, and "Find next" while the find bar is open.
TEST_F(SelectionLookupTest, LookUpAndFindNextAreOfferedWhenTheyCanBeDone) {
  const std::string events =
      "print action 45\naction 40\nkey Right\nprint action 45\nprint action 46\n"
      "print action 47\nprint bar 40168\naction 4\nchar cat\nkey Enter\nprint bar 40168\n";
  EXPECT_EQ(test::LinesStartingWith(Events(events), {"action ", "command "}),
            (std::vector<std::string>{"action 45 available=0", "action 45 available=0",
                                      "action 46 available=0", "action 47 available=0",
                                      "command 40168 shown=0 button=0 item=- image=201 text=\"Find next\"",
                                      "command 40168 shown=0 button=1 item=- image=201 text=\"Find next\""}));
  AddEnglishDictionary();
  EXPECT_EQ(test::LinesStartingWith(Events(events), "action "),
            (std::vector<std::string>{"action 45 available=1", "action 45 available=1",
                                      "action 46 available=0", "action 47 available=1"}));
}

}  // namespace
}  // namespace nubrio
