// Entries opened from a word-search page join the reader's reading history,
// as the look-ups' entries do; an Enter that opens nothing adds no row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/host/HostCommand.h"
#include "pages/history/ReadingHistory.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/pages/wordsearch/WordSearchFixture.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

class WordSearchHistoryTest : public ::testing::Test {
 protected:
  WordSearchHistoryTest() {
    std::filesystem::create_directories(run.Root() / "books");
    test::DictionaryBookOptions options;
    options.text = true;
    test::BuildQueryDictionary(test::ParseDictionaryLines(test::kWordSearchWords), options)
        .WriteTo(run.Root() / "books" / "d.pdb");
  }

  // The history's entry ordinals, oldest first, after the keys typed on
  // the index page of "words".
  std::vector<std::uint32_t> EntriesAfter(const std::string& keys) {
    std::vector<std::uint32_t> entries;
    const RunResult result =
        run.Run({(run.Root() / "books" / "d.pdb").string()},
                "script window.index_search('words','Words','','none','',8)\n" + keys, [&](Application& application) {
                  ReadingHistory& history = application.GetDocumentWindow()->GetView()->GetReadingHistory();
                  for (RowPosition row = history.Next(RowPosition::BeforeStart()); row.IsRow();
                       row = history.Next(row)) {
                    std::uint32_t entry = 0;
                    std::uint32_t table = 0;
                    StringSlice book;
                    EXPECT_TRUE(history.GetRowValues(row, entry, table, book));
                    EXPECT_NE(book.View().find(u"d.pdb"), std::u16string_view::npos);
                    entries.push_back(entry);
                  }
                });
    EXPECT_EQ(result, RunResult::kLoopEnded);
    return entries;
  }

  test::ReaderRun run;
};

TEST_F(WordSearchHistoryTest, AnOpenedEntryJoinsTheHistory) {
  // "abbey" is the seventh key in byte order, after "Abbey" ... "abacus".
  EXPECT_EQ(EntriesAfter("char abbey\nkey Enter\n"), (std::vector<std::uint32_t>{6}));
}

TEST_F(WordSearchHistoryTest, AWordNothingFindsAddsNoRow) {
  EXPECT_EQ(EntriesAfter("char zzq\nkey Enter\n"), (std::vector<std::uint32_t>{}));
}

// A look-up of a word and the word-search page's Enter on it open one
// entry: one row, under the book's URL, that still names the entry (the
// book's name holds blanks).
TEST_F(WordSearchHistoryTest, AnEntryOpenedEitherWayHasOneRowThatNamesIt) {
  std::filesystem::create_directories(run.Root() / "eBooks");
  test::DictionaryBookOptions options;
  options.text = true;
  options.inputLanguage = 1033;
  options.outputLanguage = 1033;
  const std::filesystem::path book = run.Root() / "eBooks" / "my dict 2.pdb";
  test::BuildQueryDictionary(test::ParseDictionaryLines(test::kWordSearchWords), options).WriteTo(book);
  struct Row {
    std::u16string book;
    std::u16string headword;
  };
  std::vector<Row> rows;
  const RunResult result = run.Run(
      {book.string()},
      "lookup-word aback 1033\nscript window.index_search('words','Words','','none','',8)\nchar aback\nkey Enter\n",
      [&](Application& application) {
        ReadingHistory& history = application.GetDocumentWindow()->GetView()->GetReadingHistory();
        for (RowPosition row = history.Next(RowPosition::BeforeStart()); row.IsRow(); row = history.Next(row)) {
          std::uint32_t entry = 0;
          std::uint32_t table = 0;
          StringSlice text;
          EXPECT_TRUE(history.GetRowValues(row, entry, table, text));
          StringSlice headword;
          history.GetRowText(row, headword, ReadingHistory::TextMode::kHeadword);
          rows.push_back({std::u16string(text.View()), std::u16string(headword.View())});
        }
      });
  EXPECT_EQ(result, RunResult::kLoopEnded);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].book, u"%5CeBooks%5Cmy%20dict%202.pdb");
  EXPECT_EQ(rows[0].headword, u"aback");
}

}  // namespace
}  // namespace nubrio
