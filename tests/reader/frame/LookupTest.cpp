// The reader's dictionary look-ups, as an events file drives them: one
// entry, several matches in one dictionary or in several, none, no
// dictionary at all, and the entries shown joining the reading history.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/system/ParsedUrl.h"
#include "layout/style/LinkTarget.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/DictionarySearch.h"
#include "reader/frame/IndexLinks.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/LookupRequest.h"
#include "reader/view/ReaderView.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/LibraryDictionary.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// What the events printed, on a book of the shell fixtures.
std::string RunEvents(test::ReaderRun& run, const std::string& events) {
  // A run that ends some other way is recorded as a failure but does not stop the helper, so the
  // caller still gets the printed text to compare and to show in its own message.
  EXPECT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events), RunResult::kLoopEnded);
  return run.TakeOutput();
}

// Each test gets a fixture object, and so a run root, of its own. The root starts with the shell
// books and no dictionary; a test that needs one has to add it before it starts the reader.
class LookupTest : public ::testing::Test {
 protected:
  // The body can use run although it is declared at the end of the class, because members are
  // constructed before the constructor's body starts.
  LookupTest() { test::WriteShellFixtures(run.Root() / "books"); }

  // The two numbers are Windows language identifiers: 1033 is US English, 1036 French, 1041
  // Japanese. A look-up's own identifier is matched against input, so a 1033 to 1036 dictionary
  // answers an English word. In words, a line holds the headword, a middle field and the text,
  // parted by tabs: "cat\tanimal\tchat\n" is shown as "cat: chat". Non-ASCII words are given as
  // UTF-8 bytes and need utf8 set.
  void AddDictionary(const std::string& name, std::uint32_t input, std::uint32_t output, const std::string& words,
                     bool utf8 = false) {
    test::WriteLibraryDictionary(run.Root(), name, input, output, words, utf8);
  }

  std::string Events(const std::string& events) { return RunEvents(run, events); }

  // Runs within one test share this root, so what one run stores there can be read by the next.
  test::ReaderRun run;
};

TEST_F(LookupTest, OneEntryShowsItsTextAndJoinsTheHistory) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  // The panes are printed after the first look-up alone; the other two are there to put rows in
  // the history.
  const std::string out = Events("lookup-word cat 1033\nprint popups\nlookup-word dog 1033\nlookup-word cat 1033\n");
  EXPECT_NE(out.find("popup pane\nrun 0 \"cat: purrs\"\nrun 0 \"  \"\nrun 21 \"More\" link=2:111\n"),
            std::string::npos)
      << out;
  // Dog then cat, newest last: one row per entry.
  std::vector<std::uint32_t> entries;
  // A second start on the same root, without events: the rows read here were left by the first
  // run, so the check also covers the history being kept across a restart.
  ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, "",
                    [&](Application& application) {
                      ReadingHistory& history = application.GetDocumentWindow()->GetView()->GetReadingHistory();
                      // The walk begins before the first row and stops at the first position that
                      // is not a row, so an empty history leaves entries empty and the comparison
                      // below fails.
                      for (RowPosition row = history.Next(RowPosition::BeforeStart()); row.IsRow();
                           row = history.Next(row)) {
                        std::uint32_t entry = 0;
                        std::uint32_t table = 0;
                        StringSlice book;
                        // A failed ASSERT inside the lambda returns from the lambda, not from the
                        // test; the comparison after the run is still made with the rows gathered
                        // so far.
                        ASSERT_TRUE(history.GetRowValues(row, entry, table, book));
                        entries.push_back(entry);
                      }
                    }),
            RunResult::kLoopEnded);
  // Cat is entry 9 and dog entry 12. Looking up 9, 12, 9 leaves 12, 9: the repeated look-up moves
  // cat to the end instead of adding a third row.
  EXPECT_EQ(entries, (std::vector<std::uint32_t>{12, 9}));
}

TEST_F(LookupTest, SeveralMatchesInOneDictionaryGiveItsList) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  const std::string out = Events("lookup-word can 1033\nprint popups\n");
  // The second column is empty here because the rows come from one dictionary; with several
  // dictionaries it carries the title.
  EXPECT_NE(out.find("popup twopane top=\"Multiple matches:\" bottom=\"\"\nrow 0 \"can\" \"\"\nrow 1 \"can\" \"\"\n"),
            std::string::npos)
      << out;
}

TEST_F(LookupTest, MatchesInSeveralDictionariesGiveALinePerDictionary) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  // This one translates into French, yet it is searched along with the first since both take
  // English words.
  AddDictionary("d2.pdb", 1033, 1036, "cat\tanimal\tchat\n");
  const std::string out = Events("lookup-word cat 1033\nprint popups\n");
  // Both fixtures are written under the same title, so the two dictionaries show as two rows with
  // equal text.
  EXPECT_NE(out.find("popup twopane top=\"Matches in multiple dictionaries:\" bottom=\"\"\n"
                     "row 0 \"cat (1)\" \"Query Dictionary\"\nrow 1 \"cat (1)\" \"Query Dictionary\"\n"),
            std::string::npos)
      << out;
}

TEST_F(LookupTest, WithoutADictionaryThePaneOffersTheStore) {
  const std::string out = Events("lookup-word cat 1033\nprint popups\n");
  EXPECT_NE(out.find("popup pane\nrun 0 \"Do you have a dictionary ?!\"\nrun 0 \"\n\"\n"
                     "run 0 \"You can purchase monolingual and bilingual dictionaries from the Nubrio eBookstore:\"\n"),
            std::string::npos)
      << out;
}

TEST_F(LookupTest, NoMatchOffersTheDictionaryForAManualSearch) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  // A word in another language finds no dictionary.
  const std::string out = Events("lookup-word zzz 1033\nprint popups\nlookup-word cat 1036\nprint popups\n");
  // The expected text spans both printed panes, so the second has to follow the first directly. A
  // dictionary for the language without the word is offered by its link, while a language without
  // a dictionary gives the same opening line as having none installed.
  EXPECT_NE(out.find("popup pane\nrun 0 \"No matching entry\"\nrun 0 \"\n\"\nrun 148 \"Query Dictionary\" link=4:0\n"
                     "popup pane\nrun 0 \"Do you have a dictionary ?!\""),
            std::string::npos)
      << out;
}

TEST_F(LookupTest, NothingSelectedLooksUpTheRememberedWordAgain) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  // The first look-up has to come before the action, as it leaves the word that the action takes
  // when nothing is selected.
  const std::string out = Events("lookup-word cat 1033\naction 45\nprint popups\n");
  EXPECT_NE(out.find("run 0 \"cat: purrs\""), std::string::npos) << out;
}

// Japanese dictionaries, the second with spelling suggestions: a single
// character is a headword of its own in whichever dictionary holds it, and
// the suggestions of the other stay out; a longer word, or a character
// none holds, is looked up as before (here: suggestions only).
TEST(LookupCjk, ASingleCharacterIsLookedForAsAKeyOfItsOwnFirst) {
  // The first word is a headword in ja.pdb, while ja2.pdb has just a longer word beginning with
  // it, which must not appear: the result is a single pane. The second word has two characters and
  // stands in both dictionaries, hence the list of dictionaries. The third is in neither, so what
  // is listed are suggestions from ja2.pdb.
  const struct {
    const char* word;
    std::string shown;
  } cases[] = {
      {"\xE7\x8C\xAB", "popup pane\nrun 0 \"\xE7\x8C\xAB: cat\"\n"},
      {"\xE5\xAD\x90\xE7\x8C\xAB", "popup twopane top=\"Matches in multiple dictionaries:\""},
      {"\xE7\x8A\xAC", "popup twopane top=\"Multiple matches:\""},
  };
  for (const auto& c : cases) {
    // A run made inside the loop gives each case a new root, so no history or remembered word
    // carries over from the case before.
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    test::WriteLibraryDictionary(run.Root(), "ja.pdb", 1041, 1033,
                    "\xE7\x8C\xAB\tanimal\tcat\n\xE5\xAD\x90\xE7\x8C\xAB\tanimal\tkitten\n", true);
    // The last argument is what turns the spelling suggestions on; ja.pdb is written without it.
    test::WriteLibraryDictionary(run.Root(), "ja2.pdb", 1041, 1033,
                    "\xE5\xAD\x90\xE7\x8C\xAB\tanimal\tkitten\n\xE7\x8C\xAB\xE8\x88\x8C\tthing\tcat tongue\n", true,
                    true);
    const std::string out = RunEvents(run, std::string("lookup-word ") + c.word + " 1041\nprint popups\n");
    // Position 0 means the output must begin with the expected text, so another pane printed ahead
    // of it would fail the case.
    EXPECT_EQ(out.find(c.shown), 0u) << c.shown << "\n" << out;
  }
}

// The options' dictionary choice, read from the configuration file at the
// look-up, is the only dictionary searched; without one the word's
// language picks them.
TEST(LookupChoice, TheChosenDictionaryIsTheOnlyOneSearched) {
  // Both dictionaries hold cat, so the text shown tells which was searched: "purrs" comes from
  // d.pdb and "chat" from d2.pdb. A chosen file that does not exist gives the apology pane; the
  // search does not fall back to the two that are installed.
  const struct {
    std::u16string choice;
    std::string shown;
  } cases[] = {
      {u"", "popup twopane top=\"Matches in multiple dictionaries:\""},
      {u"\\eBooks\\d2.pdb", "popup pane\nrun 0 \"cat: chat\"\n"},
      {u"\\eBooks\\d.pdb", "popup pane\nrun 0 \"cat: purrs\"\n"},
      {u"\\eBooks\\gone.pdb", "popup pane\nrun 0 \"Sorry, can't help.\"\n"},
  };
  for (const auto& c : cases) {
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    test::WriteLibraryDictionary(run.Root(), "d.pdb", 1033, 1033, test::kExampleWords);
    test::WriteLibraryDictionary(run.Root(), "d2.pdb", 1033, 1036, "cat\tanimal\tchat\n");
    // The configuration file the reader opens, with the options' choice.
    std::filesystem::create_directories(run.Root() / "Windows");
    {
      // The block ends the object's life before the reader starts, and the flush inside it has to
      // succeed first, because the reader takes the choice from the file.
      GlobalConfigFile config;
      ASSERT_EQ(config.Open(TextString(u"\\Windows\\VRP_global_configuration.vrp"), false), 0);
      ASSERT_EQ(config.SetDictionaryPath(c.choice), StoreStatus::kDone);
      ASSERT_TRUE(config.Flush());
    }
    const std::string out = RunEvents(run, "lookup-word cat 1033\nprint popups\n");
    EXPECT_EQ(out.find(c.shown), 0u) << c.shown << "\n" << out;
  }
}

// Entry-list links name entries of a dictionary by their ordinals (cat 9
// and dog 12 among the example words); the dictionary by its URL (kind 9)
// or by its title (kind 11).
TEST_F(LookupTest, EntryListLinksShowTheEntriesTheyName) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  const std::string list = "popup twopane top=\"Multiple matches:\" bottom=\"\"\nrow 0 \"cat\" \"\"\nrow 1 \"dog\" \"\"\n";
  // The count is given apart from the entries so that the two can disagree, and the smaller one
  // decides: entries 9 and 12 with a count of 1 show cat alone, and entry 12 with a count of 1000
  // shows dog. An empty shown means that no window may be open afterwards.
  const struct {
    const char* name;
    LinkKind kind;
    std::u16string dictionary;
    std::vector<std::uint32_t> entries;
    std::uint32_t count;
    bool followed;
    std::string shown;
  } cases[] = {
      {"one entry", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {9}, 1, true, "popup pane\nrun 0 \"cat: purrs\"\n"},
      {"several, then the word's own line", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {9, 12}, 2, true,
       list + "row 2 \"ca\" \"\"\n"},
      {"several by title, no line for the word", LinkKind::kEntryListAlt, u"Query Dictionary", {9, 12}, 2, true,
       list},
      {"a URL relative to the book", LinkKind::kEntryList, u"../eBooks/d.pdb", {12}, 1, true,
       "popup pane\nrun 0 \"dog: barks\"\n"},
      {"the link's count cuts its items", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {9, 12}, 1, true,
       "popup pane\nrun 0 \"cat: purrs\"\n"},
      {"a count past its items", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {12}, 1000, true,
       "popup pane\nrun 0 \"dog: barks\"\n"},
      {"entries the dictionary lacks are passed over", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {99, 9}, 2, true,
       "popup pane\nrun 0 \"cat: purrs\"\n"},
      {"no entry it holds", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {99}, 1, false, ""},
      {"no entry at all", LinkKind::kEntryList, u"\\eBooks\\d.pdb", {}, 0, false, ""},
      {"no such dictionary", LinkKind::kEntryList, u"\\eBooks\\gone.pdb", {9}, 1, false, ""},
      {"no such title", LinkKind::kEntryListAlt, u"No Such Title", {9}, 1, false, ""},
  };
  ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, "",
                    [&](Application& application) {
                      DocumentWindow* window = application.GetDocumentWindow();
                      for (const auto& c : cases) {
                        RefPtr<LinkTarget> link;
                        link.Adopt(new LinkTarget(c.kind, StringSlice(std::u16string_view(c.dictionary)), c.count));
                        // This is the word behind the "ca" row that follows cat and dog in the
                        // list opened by URL.
                        link->secondText = StringSlice(std::u16string_view(u"ca"));
                        for (std::uint32_t entry : c.entries) {
                          link->items.push_back(LinkEntryItem{0, entry, 0, 0});
                        }
                        const Point point{10, 20};
                        // An EXPECT lets the remaining cases run after a mismatch, and the name
                        // tells which case failed.
                        EXPECT_EQ(window->GetView()->Links().Follow(nullptr, link.Get(), &point, nullptr), c.followed)
                            << c.name;
                        std::ostringstream shown;
                        window->GetFrame()->GetLookupWindows().Describe(shown);
                        if (c.shown.empty()) {
                          EXPECT_EQ(shown.str(), "") << c.name;
                        } else {
                          EXPECT_EQ(shown.str().find(c.shown), 0u) << c.name << "\n" << shown.str();
                        }
                        // The cases share one running reader. A window left open would show up in
                        // the next description and break the cases that expect none.
                        window->GetFrame()->GetLookupWindows().CloseAll();
                      }
                    }),
            RunResult::kLoopEnded);
}

// One entry named by the dictionary's title goes to the view's list page
// as a request: the headword, the dictionary by title and table, its
// primary language and the entry.
TEST_F(LookupTest, AnEntryByTitleBecomesARequestForTheListPage) {
  // French is chosen as the input language so that the request's language can be told from that of
  // an English dictionary.
  AddDictionary("d.pdb", 1036, 1033, test::kExampleWords);
  ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, "",
                    [&](Application& application) {
                      DocumentManager& manager = *application.GetDocumentWindow()->GetView()->GetDocumentManager();
                      DictionaryTables tables;
                      ASSERT_TRUE(OpenDictionaryTables(manager, StringSlice(std::u16string_view(u"\\eBooks\\d.pdb")),
                                                       tables));
                      const StringSlice title(std::u16string_view(u"Query Dictionary"));
                      LookupRequest request;
                      ASSERT_TRUE(BuildEntryLookupRequest(tables, 12, title, request));
                      EXPECT_EQ(request.firstText.View(), u"dog");
                      std::u16string expected = u"oeb:redirect?title=Query Dictionary";
                      // The table part is expected just when the dictionary's table has a name, so
                      // the test does not depend on how the fixture names it.
                      if (!tables.table->GetTableName().IsEmpty()) {
                        expected += u"$table=" + std::u16string(tables.table->GetTableName().View());
                      }
                      EXPECT_EQ(request.title.View(), expected);
                      // The primary language is the low ten bits of the identifier: 1036 is 0x40C,
                      // which leaves 0x0C, or 12. It equals the entry number below by coincidence.
                      EXPECT_EQ(request.language, 12u);
                      EXPECT_EQ(request.index, 12);
                      EXPECT_FALSE(BuildEntryLookupRequest(tables, 19, title, request)) << "past the last entry";
                      // Opened by its title, the dictionary keeps its own
                      // address for the entry links of its list.
                      ParsedUrl byTitle;
                      ASSERT_TRUE(byTitle.Parse(
                          StringSlice(std::u16string_view(u"oeb:redirect?title=Query Dictionary")), true));
                      // The same tables object is filled again, so the checks on the first opening
                      // have to come before this call.
                      ASSERT_TRUE(OpenDictionaryTablesAt(manager, byTitle, tables));
                      EXPECT_EQ(tables.path, u"\\eBooks\\d.pdb");
                    }),
            RunResult::kLoopEnded);
}

}  // namespace
}  // namespace nubrio
