// Editing the English word list through the reader: a word typed takes
// the dictionary that holds it (one adds it with its link and entry unasked,
// several are offered in a pane whose links add it with the one chosen,
// none asks whether to add it anyway); deleting steps the selection back;
// a move through the list reaches the view at the next paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "database/rows/DatabaseRecordSet.h"
#include "gui/controls/ItemListControl.h"
#include "gui/view/KeyEvent.h"
#include "pages/list/ListPageView.h"
#include "pages/pane/ResultPopupWindow.h"
#include "pages/text/AreaTextView.h"
#include "platform/backend/Utf8.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ViewObserver.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

// Puts a dictionary book made from tab-separated word lines into the library's eBooks folder. The
// input language is fixed at 1033, so dictionaries written here differ in file name, output
// language and words, and two of them can hold the same English word.
void WriteDictionary(const std::filesystem::path& root, const std::string& name, std::uint32_t output,
                     const std::string& words) {
  std::filesystem::create_directories(root / "eBooks");
  test::DictionaryBookOptions options;
  options.text = true;
  options.inputLanguage = 1033;
  options.outputLanguage = output;
  test::BuildQueryDictionary(test::ParseDictionaryLines(words), options).WriteTo(root / "eBooks" / name);
}

// Each row's "orth", "dict" (cut at its "$") and "ent", or "-" for null.
std::string DescribeRows(ListPageView& page) {
  // The cast gives null both for a page without records and for records of another type. Either
  // way the result is "no rows", which can't be mistaken for the empty string of a list without
  // rows.
  auto* rows = dynamic_cast<DatabaseRecordSet*>(page.GetRecords());
  if (rows == nullptr) {
    return "no rows";
  }
  const DatabaseTable& table = rows->GetTable();
  std::string out;
  // Next from the position before the start gives the first row. An empty list never enters the
  // loop and yields "", which the case that adds no word expects.
  for (RowPosition row = rows->Next(RowPosition::BeforeStart()); row.IsRow(); row = rows->Next(row)) {
    for (const char16_t* name : {u"orth", u"dict"}) {
      const std::int32_t column = table.FindColumn(name);
      // Without a "$" find returns npos and substr keeps the whole text, so the null mark "-" and
      // plain headwords pass through uncut.
      const std::u16string_view text = table.IsNull(row.index, column) ? u"-" : table.GetString(row.index, column).View();
      out += platform::Utf16ToUtf8(text.substr(0, text.find(u'$'))) + " ";
    }
    const std::int32_t entry = table.FindColumn(u"ent");
    // A word added without a dictionary has null here as well as in "dict", which gives "gnu - -".
    out += table.IsNull(row.index, entry) ? "-" : std::to_string(table.GetNumber(row.index, entry));
    out += "\n";
  }
  return out;
}

TEST(WordListEditing, AWordTypedTakesTheDictionaryThatHoldsIt) {
  const std::string added =
      "page kind=4 title=\"My English Vocabulary List\" message=\"The word has been added to your list\"\n";
  const struct {
    const char* name;
    // Whether d2.pdb is written beside d.pdb, so that two dictionaries hold "cat".
    bool second;
    const char* word;
    // What the run's output must begin with; text after it is not compared.
    std::string shown;
    // Links of the pane stepped over before the one followed; -1: none.
    int follow;
    // What DescribeRows must give once the probe has followed its link, if it has one to follow.
    std::string rows;
  } cases[] = {
      {"one dictionary holds it", false, "cat", added + "row 0 \"cat\"\n", -1,
       "cat oeb:redirect?title=Query Dictionary 9\n"},
      {"none holds it", false, "gnu",
       "message \"Word not found\" \"The word 'gnu' has not been found in any dictionary. Add anyway?\" -> ok\n" +
           added + "row 0 \"gnu\"\n",
       -1, "gnu - -\n"},
      {"two hold it: a pane of both", true, "cat",
       "popup pane\nrun 148 \"Query Dictionary\" link=10:9\nrun 0 \"\n\"\n"
       "run 148 \"Query Dictionary\" link=10:0\n"
       "page kind=4 title=\"My English Vocabulary List\" message=\"\"\n",
       -1, ""},
      {"two hold it: the second chosen", true, "cat", "popup pane\n", 1,
       "cat oeb:redirect?title=Query Dictionary 0\n"},
      {"two hold it: the first chosen", true, "cat", "popup pane\n", 0,
       "cat oeb:redirect?title=Query Dictionary 9\n"},
  };
  for (const auto& c : cases) {
    // A new run for each case keeps the words added by one case out of the rows expected by the
    // next.
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    WriteDictionary(run.Root(), "d.pdb", 1033, test::kExampleWords);
    if (c.second) {
      // Both books show the title "Query Dictionary", so the entry number tells which one was
      // taken: "cat" is entry 9 in d.pdb, but entry 0 here, where it is the sole word.
      WriteDictionary(run.Root(), "d2.pdb", 1036, "cat\tanimal\tchat\n");
    }
    std::string rows;
    // The answer stands before action 98 because that action opens the box which takes it. The
    // popups and the page are printed before the probe follows a link, so the pane case still
    // prints an empty message and no row.
    ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()},
                      std::string("script window.display_wordlist('en')\nanswer text ") + c.word +
                          "\naction 98\nprint popups\nprint page\n",
                      [&](Application& application) {
                        ReaderView* view = application.GetDocumentWindow()->GetView();
                        ResultPopupWindow* pane = application.GetDocumentWindow()->GetFrame()->GetLookupWindows().GetPane();
                        if (c.follow >= 0 && pane != nullptr) {
                          // The first press of the next key lands on the first link, hence "<=":
                          // follow 0 presses once and takes link 10:9, follow 1 presses twice and
                          // takes link 10:0.
                          for (int step = 0; step <= c.follow; ++step) {
                            (void)pane->HandleKey(KeyEvent{0, AreaTextView::kKeyNext});
                          }
                          (void)pane->HandleKey(KeyEvent{0, AreaTextView::kKeyActivate});
                        }
                        ListPageView* page = view->Contents().GetListPage();
                        // "no page" fails the comparison with a readable text, even in the case
                        // that expects no rows.
                        rows = page != nullptr ? DescribeRows(*page) : "no page";
                      }),
              RunResult::kLoopEnded);
    const std::string out = run.TakeOutput();
    // Position 0 means a prefix, so an unexpected popup or message ahead of the expected text
    // fails the case too.
    EXPECT_EQ(out.find(c.shown), 0u) << c.name << "\n" << out;
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// The box asks for the word; a cancelled box, an empty line or no answer
// at all in a headless run adds nothing and asks nothing.
TEST(WordListEditing, NoWordTypedAddsNothing) {
  for (const char* answer : {"answer text cancel\n", "answer text \n", ""}) {
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    WriteDictionary(run.Root(), "d.pdb", 1033, test::kExampleWords);
    ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()},
                      std::string("script window.display_wordlist('en')\n") + answer + "action 98\nprint page\n"),
              RunResult::kLoopEnded);
    // The whole output is compared, so a "Word not found" question or a row line would fail here.
    EXPECT_EQ(run.TakeOutput(), "page kind=4 title=\"My English Vocabulary List\" message=\"\"\n") << answer;
  }
}

// The words of the rows the list shows, after a paint.
std::string ShownWords(ListPageView& page) {
  // The paint comes first because the entries are read from the list control, which shows what is
  // on display, while DescribeRows reads the records themselves.
  page.Draw(nullptr);
  const ItemListControl& list = *page.GetList();
  std::string out;
  for (std::uint32_t i = 0; i < list.GetEntryCount(); ++i) {
    StringSlice text;
    page.GetRecords()->GetText(list.GetEntry(i).position, text);
    out += (i > 0 ? " " : "") + platform::Utf16ToUtf8(text.View());
  }
  return out;
}

// Deleting the selected word selects the word shown before it; deleting
// the first selects nothing. The deleted word leaves the list at once.
TEST(WordListEditing, DeletingAWordStepsTheSelectionBack) {
  const struct {
    // Counted from 0 in the order of the list: cat, dog, rat.
    std::uint32_t deleted;
    std::string selected;
    std::string shown;
  } cases[] = {{1, "cat", "cat rat"}, {2, "dog", "cat dog"}, {0, "none", "dog rat"}};
  for (const auto& c : cases) {
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    WriteDictionary(run.Root(), "d.pdb", 1033, test::kExampleWords);
    std::string selected;
    std::string rows;
    std::string shown;
    std::string events = "script window.display_wordlist('en')\n";
    for (const char* word : {"cat", "dog", "rat"}) {
      events += std::string("answer text ") + word + "\naction 98\n";
    }
    ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events,
                      [&](Application& application) {
                        ListPageView* page =
                            application.GetDocumentWindow()->GetView()->Contents().GetListPage();
                        // A failed ASSERT leaves just this lambda. The strings then stay empty and
                        // the checks after the run fail as well.
                        ASSERT_NE(page, nullptr);
                        // Ordinals start at 1, so deleted 1 selects ordinal 2, "dog". The row must
                        // be selected before command 97, which deletes the selection.
                        page->SelectRow(page->GetRecords()->FromOrdinal(c.deleted + 1));
                        (void)page->DoCommand(97, 0);
                        const RowPosition row = page->GetSelectedRow();
                        StringSlice text;
                        if (row.IsRow()) {
                          page->GetRecords()->GetText(row, text);
                        }
                        selected = row.IsRow() ? platform::Utf16ToUtf8(text.View()) : "none";
                        rows = DescribeRows(*page);
                        shown = ShownWords(*page);
                      }),
              RunResult::kLoopEnded);
    EXPECT_EQ(selected, c.selected) << c.deleted;
    // DescribeRows ends each row with a newline, so two newlines mean that one of the three words
    // has gone from the records.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << rows;
    EXPECT_EQ(shown, c.shown) << c.deleted;
  }
}

// Counts the pages shown; refuses nothing.
class ShownCounter final : public ViewObserver {
 public:
  bool OnWidgetEvent(DocumentView&, std::uint32_t) override { return true; }
  bool OnNavigate(DocumentView&, const StringSlice&, std::uint32_t) override { return true; }
  void OnFocusCleared(std::uint32_t) override {}
  void OnPageShown(std::uint32_t) override { ++shown; }
  void OnPageMoved(std::int32_t, std::uint32_t) override {}
  bool OnOpenWindow(std::uint32_t) override { return false; }
  bool OnSelectionDone(std::uint32_t) override { return false; }
  void OnContentEvent(std::uint32_t) override {}
  void OnAnnotationChanged(std::uint32_t, bool, std::uint32_t) override {}
  void OnControllerEvent(std::uint32_t, std::uint32_t) override {}
  void OnHistoryRecorded(std::uint32_t, std::uint32_t) override {}
  bool MayGoForward(std::uint32_t) override { return true; }
  bool MayClose(std::uint32_t) override { return true; }
  int shown = 0;
};

// A move through the list is told to the view once, at the paint after it.
TEST(WordListEditing, AMoveThroughTheListIsToldAtTheNextPaint) {
  test::ReaderRun run;
  test::WriteShellFixtures(run.Root() / "books");
  WriteDictionary(run.Root(), "d.pdb", 1033, test::kExampleWords);
  std::string events = "script window.display_wordlist('en')\n";
  // Two words, so that the move has another row to go to.
  for (const char* word : {"cat", "dog"}) {
    events += std::string("answer text ") + word + "\naction 98\n";
  }
  ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events,
                    [&](Application& application) {
                      ReaderView* view = application.GetDocumentWindow()->GetView();
                      ListPageView* page = view->Contents().GetListPage();
                      ASSERT_NE(page, nullptr);
                      // Kept to be put back at the end: the counter is a local of this lambda, and
                      // the view must not keep a pointer to it afterwards.
                      ViewObserver* previous = view->GetObserver();
                      const std::uint32_t context = view->GetObserverContext();
                      ShownCounter counter;
                      // Set after the words were added and before the move, so that adding them
                      // does not count.
                      view->SetObserver(&counter, context);
                      (void)page->DoCommand(67, 0);
                      // EXPECT rather than ASSERT from here on, since an early return would skip
                      // putting the old observer back.
                      EXPECT_TRUE(page->IsNoticePending());
                      EXPECT_EQ(counter.shown, 0);
                      page->Draw(nullptr);
                      // The second paint shows that the notice is not repeated: the count stays at
                      // 1.
                      page->Draw(nullptr);
                      EXPECT_EQ(counter.shown, 1);
                      EXPECT_FALSE(page->IsNoticePending());
                      view->SetObserver(previous, context);
                    }),
            RunResult::kLoopEnded);
}

}  // namespace
}  // namespace nubrio
