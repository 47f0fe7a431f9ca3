// The reading history: one row per entry, newest last, at most 100 rows,
// and the texts a row yields from its book.
#include "pages/history/ReadingHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "core/files/ApplicationPaths.h"
#include "core/system/ParsedUrl.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseTable.h"
#include "database/services/DatabaseServices.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

StringSlice Text(std::u16string_view text) { return StringSlice(text); }

// Runs a history over a real document manager and a temporary device root, so rows go through the
// actual database code and books can be written where the history looks them up.
class ReadingHistoryTest : public testing::Test {
 protected:
  ReadingHistoryTest() {
    manager.SetParameters(&reporter, &paths, nullptr, nullptr);
    (void)manager.SetReportErrors(false);
    InstallDatabaseServices();
    history.Adopt(new ReadingHistory(&manager));
  }
  ~ReadingHistoryTest() override {
    // The history is let go here because members are destroyed only after this body, when the
    // database services would already be gone.
    history.Reset();
    RemoveDatabaseServices();
  }

  // The rows as "book:tab:ent", oldest first.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // BeforeStart is a position ahead of the first row, so an empty history ends the loop at once.
    for (RowPosition row = history->Next(RowPosition::BeforeStart()); row.IsRow(); row = history->Next(row)) {
      std::uint32_t entry = 0;
      std::uint32_t table = 0;
      StringSlice book;
      EXPECT_TRUE(history->GetRowValues(row, entry, table, book));
      // Each 16-bit unit is narrowed to a char, so this listing suits only books whose names are
      // plain ASCII.
      rows.push_back(std::string(book.View().begin(), book.View().end()) + ":" + std::to_string(table) + ":" +
                     std::to_string(entry));
    }
    return rows;
  }

  // The manager holds pointers to the reporter and the paths, so both are declared before it and
  // outlive it.
  test::TempDeviceRoot root;
  RecordingMessageReporter reporter;
  ApplicationPaths paths;
  DocumentManager manager;
  RefPtr<ReadingHistory> history;
};

TEST_F(ReadingHistoryTest, ARepeatedVisitMovesItsRowToTheEnd) {
  history->AddEntry(Text(u"a"), 6, 1);
  // Repeating the newest entry leaves one row, not two.
  history->AddEntry(Text(u"a"), 6, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a:6:1"}));
  history->AddEntry(Text(u"b"), 6, 2);
  history->AddEntry(Text(u"a"), 6, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b:6:2", "a:6:1"}));
  // Books compare exactly, tables and entries as numbers.
  history->AddEntry(Text(u"A"), 6, 1);
  history->AddEntry(Text(u"a"), 7, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b:6:2", "a:6:1", "A:6:1", "a:7:1"}));

  // The newest row shows first: its display index is 1, its ordinal the
  // last.
  const RowPosition newest = history->Previous(RowPosition::AtEnd());
  // The display index is the row count less the zero-based ordinal: 4 - 3 = 1 for the newest row
  // and 4 - 0 = 4 for the oldest.
  EXPECT_EQ(history->GetDisplayIndex(newest), 1);
  EXPECT_EQ(history->GetRowOrdinal(newest), 3);
  EXPECT_EQ(history->GetDisplayIndex(history->CursorAt(0)), 4);
  // A position that is no row has no display index and gives -1.
  EXPECT_EQ(history->GetDisplayIndex(RowPosition::BeforeStart()), -1);
  // Four rows have ordinals 0 to 3, so 4 is already past the end.
  EXPECT_FALSE(history->CursorAt(4).IsRow());
}

TEST_F(ReadingHistoryTest, TheHundredAndFirstEntryDropsTheOldest) {
  for (std::uint32_t i = 0; i < 101; ++i) {
    // The entry numbers must differ, as a repeated one would only move its row. Entries 0 to 100
    // make 101 rows, and adding the last pushes out entry 0.
    history->AddEntry(Text(u"a"), 6, i);
  }
  EXPECT_EQ(history->GetRowCount(), 100u);
  EXPECT_EQ(Rows().front(), "a:6:1");
  EXPECT_EQ(Rows().back(), "a:6:100");
}

TEST_F(ReadingHistoryTest, ClearLeavesAnEmptyTableThatIsSaved) {
  history->AddEntry(Text(u"a"), 6, 1);
  history->Clear();
  EXPECT_EQ(history->GetRowCount(), 0u);
  history->AddEntry(Text(u"b"), 6, 2);
  // The first history is closed before a second is made over the same manager, so the rows listed
  // below are those the first one left in the database. Only "b" may appear, which shows that the
  // clearing was kept too.
  history->Close();
  history.Adopt(new ReadingHistory(&manager));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b:6:2"}));
}

TEST_F(ReadingHistoryTest, WithoutAManagerNothingIsKept) {
  RefPtr<ReadingHistory> closed;
  closed.Adopt(new ReadingHistory(nullptr));
  closed->AddEntry(Text(u"a"), 6, 1);
  // With no manager there is no database to reach: Open answers 1, and the entry added before it
  // has left no row.
  EXPECT_EQ(closed->Open(), 1u);
  EXPECT_EQ(closed->GetRowCount(), 0u);
  StringSlice text;
  // Position 0 is no row of an empty history, and asking for its text must yield an empty text.
  closed->GetRowText(RowPosition::At(0), text, ReadingHistory::TextMode::kFormatted);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ReadingHistoryTest, ARowNamesItsEntryInItsBook) {
  test::DictionaryBookOptions options;
  options.text = true;
  BuildQueryDictionary(test::ParseDictionaryLines(test::kExampleWords), options).WriteTo(root / "d.pdb");
  // The index's "tableid=" is its header record: 2 in these books.
  history->AddEntry(Text(u"\\d.pdb"), 2, 9);
  // This book is never written. Adding an entry does not need the book to exist; its absence shows
  // only when the row's texts are asked for.
  history->AddEntry(Text(u"\\gone.pdb"), 2, 9);
  const RowPosition gone = history->Previous(RowPosition::AtEnd());
  // Rows run oldest first, so the row before the last is the one added first.
  const RowPosition cat = history->Previous(gone);
  StringSlice text;
  history->GetRowText(cat, text, ReadingHistory::TextMode::kHeadword);
  EXPECT_EQ(text.View(), u"cat");
  history->GetRowText(cat, text, ReadingHistory::TextMode::kTableTitle);
  EXPECT_EQ(text.View(), u"words");
  history->GetEntryUrl(cat, text);
  // The book's backslash is escaped as %5C, and the part after ## leads to the entry's place
  // inside the book.
  EXPECT_EQ(text.View(), u"%5Cd.pdb##-pos111");
  // A row whose book is gone yields nothing but the unknown entry's "?".
  for (auto [mode, expected] : {std::pair{ReadingHistory::TextMode::kHeadword, u""},
                                std::pair{ReadingHistory::TextMode::kFormatted, u"?"},
                                std::pair{ReadingHistory::TextMode::kTableTitle, u""}}) {
    history->GetRowText(gone, text, mode);
    EXPECT_EQ(text.View(), std::u16string_view(expected));
  }
  history->GetEntryUrl(gone, text);
  EXPECT_TRUE(text.IsEmpty());
}

// A row keeps its book's URL: a book whose name holds what a URL reads as
// an anchor or an escape still yields its entry.
TEST_F(ReadingHistoryTest, ARowKeepsItsBookAsAUrl) {
  test::DictionaryBookOptions options;
  options.text = true;
  struct Case {
    const char* file;
    const char16_t* path;
    const char16_t* url;
  };
  // Each case gives the file to write, the path handed to AddEntry and the URL the row must hold.
  // The space, #, $, % and + become %20, %23, %24, %25 and %2B, so none of them can be read as URL
  // syntax.
  const Case cases[] = {
      {"d #2.pdb", u"\\d #2.pdb", u"%5Cd%20%232.pdb"},
      {"d$1.pdb", u"\\d$1.pdb", u"%5Cd%241.pdb"},
      {"100%.pdb", u"\\100%.pdb", u"%5C100%25.pdb"},
      {"c++.pdb", u"\\c++.pdb", u"%5Cc%2B%2B.pdb"},
  };
  for (const Case& c : cases) {
    BuildQueryDictionary(test::ParseDictionaryLines(test::kExampleWords), options).WriteTo(root / c.file);
    // Each case starts from an empty history, so the row count at its end speaks for that case
    // alone.
    history->Clear();
    history->AddEntry(Text(c.path), 2, 9);
    const RowPosition row = history->Previous(RowPosition::AtEnd());
    std::uint32_t entry = 0;
    std::uint32_t table = 0;
    StringSlice book;
    ASSERT_TRUE(history->GetRowValues(row, entry, table, book)) << c.file;
    EXPECT_EQ(book.View(), std::u16string_view(c.url)) << c.file;
    StringSlice text;
    history->GetRowText(row, text, ReadingHistory::TextMode::kHeadword);
    EXPECT_EQ(text.View(), u"cat") << c.file;
    history->GetEntryUrl(row, text);
    EXPECT_EQ(text.View(), std::u16string(c.url) + u"##-pos111") << c.file;
    // The same path again must match the row already stored in URL form. Comparing the raw texts
    // would find no match and leave two rows.
    history->AddEntry(Text(c.path), 2, 9);
    EXPECT_EQ(history->GetRowCount(), 1u) << c.file;
  }
  // A row kept as a path, as look-ups once kept theirs, is the same book.
  history->Clear();
  ParsedUrl url;
  ASSERT_TRUE(url.Parse(StringSlice(ReadingHistory::kDatabaseUrl), false));
  // The row is written straight into the table because AddEntry would turn the path into a URL.
  RefPtr<Document> document = manager.OpenDatabase(url);
  ASSERT_TRUE(document && document->IsDatabase());
  // The cast relies on the IsDatabase check just above.
  auto& database = static_cast<Database&>(*document);
  DatabaseTable& table = *database.GetTable(database.FindTable(ReadingHistory::kTableName));
  const std::uint32_t old = table.AddNew();
  ASSERT_TRUE(table.SetString(old, table.FindColumn(u"book"), u"\\c++.pdb") &&
              table.SetNumber(old, table.FindColumn(u"tab"), 2) &&
              table.SetNumber(old, table.FindColumn(u"ent"), 9));
  history->AddEntry(Text(u"\\d$1.pdb"), 2, 9);
  // This visit must find the row kept as a path, drop it and add the URL form at the end. A missed
  // match would leave three rows, and a row updated in place would stay ahead of the other book.
  history->AddEntry(Text(u"\\c++.pdb"), 2, 9);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"%5Cd%241.pdb:2:9", "%5Cc%2B%2B.pdb:2:9"}));
}

}  // namespace
}  // namespace nubrio
