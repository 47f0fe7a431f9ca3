// The reader's dictionary look-ups, as an events file drives them: one
// entry, several matches in one dictionary or in several, none, no
// dictionary at all, and the entries shown joining the reading history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() { test::WriteShellFixtures(run.Root() / "books"); }

  void AddDictionary(const std::string& name, std::uint32_t input, std::uint32_t output, const std::string& words) {
    std::filesystem::create_directories(run.Root() / "eBooks");
    test::DictionaryBookOptions options;
    options.text = true;
    options.inputLanguage = input;
    options.outputLanguage = output;
    test::BuildQueryDictionary(test::ParseDictionaryLines(words), options).WriteTo(run.Root() / "eBooks" / name);
  }

  // What the events printed.
  std::string Events(const std::string& events) {
    EXPECT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events), RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  test::ReaderRun run;
};

TEST_F(LookupTest, OneEntryShowsItsTextAndJoinsTheHistory) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  const std::string out = Events("lookup-word cat 1033\nprint popups\nlookup-word dog 1033\nlookup-word cat 1033\n");
  EXPECT_NE(out.find("popup pane\nrun 0 \"cat: purrs\"\nrun 0 \"  \"\nrun 21 \"More\" link=2:111\n"),
            std::string::npos)
      << out;
  // Dog then cat, newest last: one row per entry.
  std::vector<std::uint32_t> entries;
  ASSERT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, "",
                    [&](Application& application) {
                      ReadingHistory& history = application.GetDocumentWindow()->GetView()->GetReadingHistory();
                      for (RowPosition row = history.Next(RowPosition::BeforeStart()); row.IsRow();
                           row = history.Next(row)) {
                        std::uint32_t entry = 0;
                        std::uint32_t table = 0;
                        StringSlice book;
                        ASSERT_TRUE(history.GetRowValues(row, entry, table, book));
                        entries.push_back(entry);
                      }
                    }),
            RunResult::kLoopEnded);
  EXPECT_EQ(entries, (std::vector<std::uint32_t>{12, 9}));
}

TEST_F(LookupTest, SeveralMatchesInOneDictionaryGiveItsList) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  const std::string out = Events("lookup-word can 1033\nprint popups\n");
  EXPECT_NE(out.find("popup twopane top=\"Multiple matches:\" bottom=\"\"\nrow 0 \"can\" \"\"\nrow 1 \"can\" \"\"\n"),
            std::string::npos)
      << out;
}

TEST_F(LookupTest, MatchesInSeveralDictionariesGiveALinePerDictionary) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  AddDictionary("d2.pdb", 1033, 1036, "cat\tanimal\tchat\n");
  const std::string out = Events("lookup-word cat 1033\nprint popups\n");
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
  EXPECT_NE(out.find("popup pane\nrun 0 \"No matching entry\"\nrun 0 \"\n\"\nrun 148 \"Query Dictionary\" link=4:0\n"
                     "popup pane\nrun 0 \"Do you have a dictionary ?!\""),
            std::string::npos)
      << out;
}

TEST_F(LookupTest, NothingSelectedLooksUpTheRememberedWordAgain) {
  AddDictionary("d.pdb", 1033, 1033, test::kExampleWords);
  const std::string out = Events("lookup-word cat 1033\naction 45\nprint popups\n");
  EXPECT_NE(out.find("run 0 \"cat: purrs\""), std::string::npos) << out;
}

}  // namespace
}  // namespace nubrio
