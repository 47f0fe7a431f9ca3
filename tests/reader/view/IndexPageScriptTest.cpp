// What a page script does with a dictionary's index page: it opens the page
// by the table's name in the book's reference table, and moves its list to
// a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

constexpr const char* kOpenWords = "script window.index_search('words','Words','','none','',8)\n";

// The dictionary as `nubrio-tool mkdict --companion` writes it.
void WriteCompanionDictionary(const std::filesystem::path& path) {
  test::DictionaryBookOptions options;
  options.companion = true;
  options.foldedOrder = true;
  test::BuildQueryDictionary(test::ParseDictionaryLines("cat\tanimal\ncattle\tanimal\ndog\tanimal\n"),
                             options)
      .WriteTo(path);
}

class IndexPageScriptTest : public ::testing::Test {
 protected:
  std::string Events(const std::filesystem::path& book, const std::string& events) {
    EXPECT_EQ(run.Run({book.string()}, events), RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  test::ReaderRun run;
};

// The table is named in the reference table of the books the project
// writes; a book without one says it could not open the page.
TEST_F(IndexPageScriptTest, TheTableIsOpenedByItsNameInTheReferenceTable) {
  const std::filesystem::path dictionary = run.Root() / "eBooks" / "d.pdb";
  std::filesystem::create_directories(dictionary.parent_path());
  WriteCompanionDictionary(dictionary);
  test::WriteShellFixtures(run.Root() / "books");
  EXPECT_EQ(
      test::LinesStartingWith(Events(dictionary, std::string(kOpenWords) + "print content\n"), "content "),
      (std::vector<std::string>{"content kind=2 anchor=\"$vrpindex&2\" title=\"Words\" start=-1 count=3 "
                                "recordset=\"\" options=8"}));
  EXPECT_EQ(test::LinesStartingWith(
                Events(run.Root() / "books" / "long.pdb", std::string(kOpenWords) + "print content\n"),
                {"message ", "content "}),
            (std::vector<std::string>{"message \"\" \"Could not open: \\books\\long.pdb "
                                      "(window.index_search('words','Words','','none','',8))\" -> ok",
                                      "content kind=0 anchor=\"\""}));
}

// index.seek moves the list to the key as typing it would, and selects its
// row when it is a headword; another key leaves nothing selected.
TEST_F(IndexPageScriptTest, SeekSelectsTheRowOfItsKey) {
  const std::filesystem::path dictionary = run.Root() / "eBooks" / "d.pdb";
  std::filesystem::create_directories(dictionary.parent_path());
  WriteCompanionDictionary(dictionary);
  const std::string out = Events(dictionary, std::string(kOpenWords) +
                                                 "script index.seek('cattle')\nprint page\n"
                                                 "script index.seek('cub')\nprint page\n");
  EXPECT_EQ(test::LinesStartingWith(out, {"page ", "row "}),
            (std::vector<std::string>{
                "page kind=2 title=\"Words\" message=\"\" level=0/1 selected=0 text=\"cattle\" empty=0",
                "row 0 \"cattle\"", "row 1 \"dog\"",
                "page kind=2 title=\"Words\" message=\"\" level=0/1 selected=-1 text=\"cub\" empty=0",
                "row 0 \"dog\""}));
}

}  // namespace
}  // namespace nubrio
