// Entries opened from a word-search page join the reader's reading history,
// as the look-ups' entries do; an Enter that opens nothing adds no row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace nubrio
