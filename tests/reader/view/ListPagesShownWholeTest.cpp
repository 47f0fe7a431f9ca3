// The word list and the search history as a reader meets them: each keeps
// the reader's soft keys under it, shows its title above the rows and its
// message below them at their full heights, and names its window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/controls/ItemListControl.h"
#include "gui/surface/DrawingSurface.h"
#include "pages/list/ListPageView.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/LibraryDictionary.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The word list with a word added, which leaves a message under it; the
// search history after a look-up.
constexpr const char* kWordList =
    "script window.display_wordlist('en')\nscript window.add_to_wordlist('fox','en','Query Dictionary','')\n";
constexpr const char* kHistory = "lookup-word fox 1033\naction 102\n";
// The test face's line at the reader's text size.
constexpr std::int32_t kTextLine = 15;

class ListPagesShownWholeTest : public ::testing::Test {
 protected:
  ListPagesShownWholeTest() {
    test::WriteShellFixtures(run.Root() / "books");
    test::WriteLibraryDictionary(run.Root(), "dict.pdb", 1033, 1033, "fox\tanimal\tA red animal\n");
  }

  std::string Events(const std::string& events, std::function<void(Application&)> probe = {}) {
    EXPECT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events, std::move(probe)),
              RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  test::ReaderRun run;
};

// On a small and a large screen, each page stands over the soft keys of
// the reading bar, its title pane holds a whole line of text above the
// rows and the word list's message pane one below them.
TEST_F(ListPagesShownWholeTest, EachPageShowsTheSoftKeysTitleRowsAndMessageWhole) {
  const struct {
    const char* opens;
    const char* title;
    bool message;
  } pages[] = {
      {kWordList, "My English Vocabulary List", true},
      {kHistory, "Search history", false},
  };
  for (const char* size : {"240 320", "480 640"}) {
    for (const auto& page : pages) {
      Rect list;
      std::int32_t pageBottom = 0;
      const std::string out = Events(std::string("resize ") + size + "\n" + page.opens + "print bar\nprint state\n",
                                     [&](Application& application) {
                                       DocumentWindow& window = *application.GetDocumentWindow();
                                       const ListPageView* shown = window.GetView()->Contents().GetListPage();
                                       ASSERT_NE(shown, nullptr);
                                       list = shown->GetList()->GetRect();
                                       Size client;
                                       window.GetSurface()->GetClientSize(client, true);
                                       pageBottom = client.height - window.GetSurface()->GetReservedBottom();
                                     });
      const std::string where = std::string(size) + " " + page.title + "\n" + out;
      const std::vector<std::string> bars = test::LinesStartingWith(out, "bar ");
      ASSERT_EQ(bars.size(), 1u) << where;
      EXPECT_EQ(bars[0].rfind("bar 103 ", 0), 0u) << where;
      EXPECT_NE(out.find(std::string(" title=\"") + page.title + " - Nubrio Reader\"\n"), std::string::npos) << where;
      EXPECT_GE(list.y, kTextLine) << where;
      EXPECT_LE(list.y + list.height, pageBottom - (page.message ? kTextLine : 0)) << where;
    }
  }
}

}  // namespace
}  // namespace nubrio
