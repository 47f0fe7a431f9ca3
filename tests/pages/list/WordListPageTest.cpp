// The word list page over a table of an in-memory database: its titles,
// the mark cycle, finding an entry by its dictionary's link, adding a word
// twice, the saved state it takes back, and the one save when it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "core/files/ApplicationPaths.h"
#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "library/host/HostCommand.h"
#include "pages/list/WordListPageView.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/Utf8.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/gui/support/ControlHarness.h"
#include "tests/pages/wordsearch/WordSearchFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }
StringSlice Text(std::u16string_view text) { return StringSlice(text); }

// The entry number and short id keep their defaults here, and tests that need them set them
// afterwards. An empty form is stored as a null "formatted" column, which
// AnEntryShownTwiceIsAddedOnce checks.
WordListEntry Entry(std::u16string_view word, std::u16string_view dictionary, std::u16string_view form = u"") {
  WordListEntry entry;
  entry.word = Text(word);
  entry.dictionary = Text(dictionary);
  entry.formatted = Text(form);
  return entry;
}

// A document view that keeps the URLs the page navigates to.
class NavigationRecorder final : public DocumentView {
 public:
  bool Navigate(const StringSlice& url, bool /*absolute*/) override {
    // The text is copied into a string of its own, so the record stays valid after the caller's
    // slice is gone.
    urls.emplace_back(url.View());
    return true;
  }
  std::vector<std::u16string> urls;
};

// Builds the page in the order it depends on: the manager gets its parameters, the owner is linked
// to the manager and the surface, the table gets its columns, and only then is the page made over
// them. A test can use the page as soon as the fixture exists.
struct WordListFixture {
  explicit WordListFixture(std::u16string_view table = u"wl_en") : backend(platform::BackendOptions{480, 640, 96, 32}) {
    manager.SetParameters(&reporter, &paths, nullptr, nullptr);
    (void)manager.SetReportErrors(false);
    owner.SetLinks(nullptr, nullptr, &manager, &harness.Surface(), nullptr);
    database.Adopt(new Database());
    const std::int32_t index = database->CreateTable(Text(table));
    // The tests look these columns up by name with FindColumn, so a renamed column breaks them
    // while a changed order does not.
    for (const auto& [name, type] : {std::pair{u"orth", 0u}, {u"dict", 6u}, {u"icon", 5u}, {u"formatted", 0u},
                                     {u"ent", 2u}, {u"shortid", 0u}}) {
      (void)database->GetTable(index)->AddField(Text(name), type);
    }
    RefPtr<TableSource> rows;
    rows.Adopt(new DatabaseRecordSet(*database, index));
    page = std::make_unique<WordListPageView>(owner, nullptr, &harness.Surface());
    page->Configure(rows, -1, 0);
    // The title depends on the table's name, so it is worked out after Configure has handed the
    // rows over.
    page->UpdateTitle();
    Rect rest;
    (void)page->Arrange(rest, Rect{0, 0, 480, 640});
  }
  // The page goes first, while the database, the owner and the device root it works with still
  // exist. Where a test has already reset it, this does nothing.
  ~WordListFixture() { page.reset(); }

  // The cast is unchecked. It holds because the constructor configures the page with a
  // DatabaseRecordSet; a test that gave the page another source could not use this.
  DatabaseTable& Table() const { return static_cast<DatabaseRecordSet*>(page->GetRecords())->GetTable(); }

  // Declared first and so destroyed last: a page that saves its database as it goes still finds
  // the directory there.
  TempDeviceRoot root;
  platform::HeadlessBackend backend;
  ControlHarness harness;
  RecordingMessageReporter reporter;
  ApplicationPaths paths;
  DocumentManager manager;
  NavigationRecorder owner;
  RefPtr<Database> database;
  std::unique_ptr<WordListPageView> page;
};

TEST(WordListPage, IsTitledByTheLanguageOfItsTable) {
  // A known code after "wl_" gives the language's name, an unlisted one such as "de" is shown in
  // brackets, and a table without the prefix gets the plain title.
  const std::pair<std::u16string_view, const char*> cases[] = {
      {u"wl_en", "My English Vocabulary List"}, {u"wl_es", "My Spanish Vocabulary List"},
      {u"wl_ja", "My Japanese Vocabulary List"}, {u"wl_de", "My Vocabulary List (de)"},
      {u"words", "My Vocabulary List"},
  };
  for (const auto& [table, title] : cases) {
    WordListFixture f(table);
    EXPECT_EQ(Utf8(f.page->GetTitle()), title);
  }
}

TEST(WordListPage, MarksCycleAndANullMarkStartsAgain) {
  WordListFixture f;
  const RowPosition row = f.page->AddWordRow(Entry(u"cat", u""));
  ASSERT_TRUE(row.IsRow());
  // SetMark takes no row and works on the selected one, so the row must be selected before the
  // marks are stepped.
  f.page->SelectRow(row);
  const std::int32_t icon = f.Table().FindColumn(u"icon");
  std::string marks;
  for (int i = 0; i < 4; ++i) {
    // -1 asks for the mark after the present one. A new row starts at 0, so four steps give 1, 2,
    // 0, 1.
    f.page->SetMark(-1);
    marks += std::to_string(f.Table().GetNumber(row.index, icon));
  }
  EXPECT_EQ(marks, "1201");
  f.Table().ClearValue(row.index, icon);
  f.page->SetMark(-1);
  // A null mark becomes 0, not 1: the first step only gives the row a mark, and the next one would
  // move it on.
  EXPECT_EQ(f.Table().GetNumber(row.index, icon), 0u);
  // The command sets a mark directly, its number being the offset from kFirstMarkAction. The mark
  // is 0 here, so a step of the cycle would have given 1 and not the 2 expected.
  ASSERT_TRUE(f.page->DoCommand(WordListPageView::kFirstMarkAction + 2, 0));
  EXPECT_EQ(f.Table().GetNumber(row.index, icon), 2u);
}

// The same word from another dictionary is another row; the links compare
// up to their "$", and a formatted form is searched as such.
TEST(WordListPage, FindsAnEntryByItsWordAndItsDictionaryBeforeTheDollar) {
  WordListFixture f;
  const RowPosition first = f.page->AddWordRow(Entry(u"cat", u"oeb:redirect?title=A$table=x"));
  const RowPosition second = f.page->AddWordRow(Entry(u"cat", u"oeb:redirect?title=B"));
  const RowPosition formed = f.page->AddWordRow(Entry(u"cat", u"oeb:redirect?title=C", u"Cat (n.)"));
  // The searched link is cut at "$" to "...title=B", which equals the second row's link. The next
  // line is the reverse case, where the stored link carries the "$" part and the searched one does
  // not.
  EXPECT_EQ(f.page->FindWordEntry(Entry(u"cat", u"oeb:redirect?title=B$table=y")).Get(), second.index);
  EXPECT_EQ(f.page->FindWordEntry(Entry(u"cat", u"oeb:redirect?title=A")).Get(), first.index);
  // An empty dictionary does not narrow the search, so the first of the three "cat" rows is found.
  EXPECT_EQ(f.page->FindWordEntry(Entry(u"cat", u"")).Get(), first.index);
  // The word alone is not enough once a dictionary is given: "cat" is in the list three times, but
  // never from D.
  EXPECT_FALSE(f.page->FindWordEntry(Entry(u"cat", u"oeb:redirect?title=D")).IsRow());
  EXPECT_EQ(f.page->FindWordEntry(Entry(u"cat", u"oeb:redirect?title=C", u"Cat (n.)")).Get(), formed.index);
  EXPECT_FALSE(f.page->FindWordEntry(Entry(u"dog", u"")).IsRow());
}

TEST(WordListPage, AnEntryShownTwiceIsAddedOnce) {
  WordListFixture f;
  WordListEntry entry = Entry(u"cat", u"oeb:redirect?title=Dictionary Fixture");
  entry.entry = 7;
  entry.shortId = Text(u"c1");
  f.page->ShowEntry(entry);
  EXPECT_EQ(f.page->DescribePage(),
            "page kind=4 title=\"My English Vocabulary List\" message=\"The word has been added to your list\"\n"
            "row 0 \"cat\"\n");
  // The second call finds the row of the first and changes only the message. The row count below
  // shows that nothing was added.
  f.page->ShowEntry(entry);
  EXPECT_EQ(Utf8(f.page->GetMessage()), "This word is already in your list");
  EXPECT_EQ(f.Table().LiveRowCount(), 1u);
  const std::uint32_t row = f.Table().FirstRow();
  EXPECT_EQ(f.Table().GetNumber(row, f.Table().FindColumn(u"ent")), 7u);
  EXPECT_EQ(Utf8(f.Table().GetString(row, f.Table().FindColumn(u"shortid"))), "c1");
  EXPECT_TRUE(f.Table().IsNull(row, f.Table().FindColumn(u"formatted")));
  // The row already in the list is the selected one after the repeated call, so the user is shown
  // where the word stands.
  EXPECT_EQ(f.page->GetSelectedRow().Get(), row);
}

// A row opens its entry's place in its dictionary; an entry number that
// names another headword falls back to the word's key; a word without a
// dictionary, of a dictionary that does not open or not in it says so.
TEST(WordListPage, AWordOpensAtItsEntryOrSaysItHasNoDictionary) {
  WordListFixture f;
  DictionaryBookOptions options;
  options.text = true;
  // The dictionary must be on the device root before a row is opened, since the rows name it by
  // its path there, "\\d.pdb".
  BuildQueryDictionary(ParseDictionaryLines(kExampleWords), options).WriteTo(f.root / "d.pdb");
  // The one place all three opening cases must reach. Entry 9 is the headword "cat" itself; 12
  // belongs to another headword and kNoEntry names none, so both are found by the word and end at
  // entry 9 too.
  const std::u16string opened = u"\\d.pdb##-pos111-tableid2-entry9";
  struct Case {
    std::u16string_view word;
    std::u16string_view dictionary;
    std::uint32_t entry;
    bool opens;
  };
  const Case cases[] = {
      {u"cat", u"\\d.pdb", 9, true},      {u"cat", u"\\d.pdb", 12, true},
      {u"cat", u"\\d.pdb", WordListEntry::kNoEntry, true}, {u"cat", u"", 9, false},
      {u"cat", u"\\gone.pdb", 9, false},  {u"cow", u"\\d.pdb", WordListEntry::kNoEntry, false},
  };
  for (const Case& c : cases) {
    WordListEntry entry = Entry(c.word, c.dictionary);
    entry.entry = c.entry;
    // Each case must see only its own navigation, or the URL of an earlier one would spoil the
    // empty check below.
    f.owner.urls.clear();
    f.page->OpenWord(f.page->AddWordRow(entry));
    if (c.opens) {
      EXPECT_EQ(f.owner.urls, std::vector<std::u16string>{opened}) << c.entry;
    } else {
      EXPECT_TRUE(f.owner.urls.empty());
      EXPECT_EQ(Utf8(f.page->GetLastTip()), "This word is not associated with a dictionary.");
    }
  }
}

TEST(WordListPage, TakesBackOnlyAStateThatBeginsWithList) {
  WordListFixture f;
  ByteStream saved;
  // Both start at values SaveState has to replace or may keep; the position of an untouched page
  // comes back as -1, not as this 0.
  std::int32_t position = 0;
  std::uint32_t flags = 1;
  ASSERT_TRUE(f.page->SaveState(position, flags, saved));
  EXPECT_EQ(position, -1);
  // Writing leaves the stream at its end, so it is rewound before the state is read back.
  saved.SetPosition(0);
  EXPECT_TRUE(f.page->RestoreState(-1, 0, saved));
  // The first state ends one byte before a full "LIST"; the second is long enough at 16 bytes but
  // begins with another marker.
  for (const char* bytes : {"LIS", "INDX\0\0\0\0\0\0\0\0\0\0\0\0"}) {
    ByteStream other;
    // The lengths are given by hand because the second literal holds zero bytes, at which a string
    // length would stop after 4.
    ASSERT_TRUE(other.WriteBytes(reinterpret_cast<const std::uint8_t*>(bytes), bytes[0] == 'L' ? 3 : 16));
    other.SetPosition(0);
    EXPECT_FALSE(f.page->RestoreState(-1, 0, other)) << bytes;
  }
}

// Nothing is written while the page is shown; leaving it writes the words.
TEST(WordListPage, TheDatabaseIsSavedWhenThePageGoes) {
  WordListFixture f;
  const std::filesystem::path file = f.root / "nubrio_wordlist.ebase";
  // The path is set after the page is built and before it goes, which is when the page saves to
  // it.
  f.database->SetPath(u"\\nubrio_wordlist.ebase");
  f.page->ShowEntry(Entry(u"cat", u"oeb:redirect?title=D"));
  EXPECT_FALSE(std::filesystem::exists(file));
  // Ends the page early so that the file can be checked while the device root still exists.
  f.page.reset();
  ASSERT_TRUE(std::filesystem::exists(file));
  // The file is read into a second database, so the checks see what was written and not what is
  // still in memory.
  RefPtr<Database> loaded;
  DatabaseLoadError error = DatabaseLoadError::kNone;
  loaded.Adopt(OpenDatabaseFile(u"\\nubrio_wordlist.ebase", &error));
  ASSERT_TRUE(loaded) << static_cast<int>(error);
  const std::int32_t table = loaded->FindTable(u"wl_en");
  // The index is negative when the table is missing, so the test stops here before using it.
  ASSERT_GE(table, 0);
  EXPECT_EQ(loaded->GetTable(table)->LiveRowCount(), 1u);
}

}  // namespace
}  // namespace nubrio::test
