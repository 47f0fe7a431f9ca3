// The special pages through the nubrio program: a page script's request
// opens a query page or a word list, `print content` shows what the view
// holds and the way back returns to the book text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/host/HostCommand.h"
#include "tests/database/query/QueryBook.h"
#include "tests/pages/wordsearch/WordSearchFixture.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// Runs the reader program on a dictionary book with a list of events and compares the lines it
// prints. SetUp writes the book; Run writes the events, starts the program and returns its output,
// which the tests filter by line prefix. Every Run starts the program anew on the same root
// folder, so a test has to open its page again by script, and can replace the book before it calls
// Run.
class SpecialPagesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "R";
    fs::create_directories(root / "books");
    test::BuildQueryDictionary(test::ParseDictionaryLines(test::kExampleWords), test::DictionaryBookOptions{})
        .WriteTo(root / "books" / "d.pdb");
  }

  std::string Run(const std::string& events) {
    test::WriteFileText(folder / "run.events", events);
    const test::ProgramResult run =
        test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events",
                          (folder / "run.events").string(), (root / "books" / "d.pdb").string()},
                         folder.Path());
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a string.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(SpecialPagesProgramTest, AQueryPageOpensFromAScriptAndGoesBackToTheBook) {
  // The start position 4294967295 means none and prints as start=-1. In the anchor the query is
  // percent-encoded: a space becomes %20 and the % of 'ca%' becomes %25, while the record set name
  // follows the last &. After Escape the second content line shows kind 1 with an empty anchor,
  // which is the book text.
  const std::string output = Run(
      "script window.sql_search(\"select * from words where orth like 'ca%'\",'Cats',4294967295,'rs')\n"
      "print content\nkey Escape\nprint content\n");
  EXPECT_EQ(test::LinesStartingWith(output, "content "),
            (std::vector<std::string>{
                "content kind=2 anchor=\"$vrpsql&0&0&select%20*%20from%20words%20where%20orth%20like%20'ca%25'&rs\" "
                "title=\"Cats\" start=-1 count=7 recordset=\"rs\" options=0",
                "content kind=1 anchor=\"\""}))
      << output;
}

TEST_F(SpecialPagesProgramTest, AWordListOpensWithItsSixColumns) {
  // The language 'en' appears in the anchor as 9 and in the record set name as wl_en. Each column
  // prints as its name and the number of its type.
  const std::string output = Run("script window.display_wordlist('en')\nprint content\n");
  EXPECT_EQ(test::LinesStartingWith(output, "content "),
            (std::vector<std::string>{"content kind=4 anchor=\"$vrpwordlist&9\" recordset=\"wl_en\" "
                                      "columns=orth:0,dict:6,icon:5,formatted:0,ent:2,shortid:0"}))
      << output;
}

// The word-search page over the dictionary's words: a wildcard typed and
// Enter give the query page of what like finds; an empty result goes back
// to the page as it was.
TEST_F(SpecialPagesProgramTest, AWildcardOnTheWordSearchPageOpensItsResultPage) {
  // Overwrites the book from SetUp under the same name, because Run opens d.pdb whatever the test.
  // This has to come before the first Run.
  test::BuildQueryDictionary(test::ParseDictionaryLines(test::kWordSearchWords), test::DictionaryBookOptions{})
      .WriteTo(root / "books" / "d.pdb");
  const std::string open = "script window.index_search('','Words','','none','',8)\n";
  // Rows are printed both before and after Enter, so the output holds the 12 rows of the word list
  // and then the 8 of the result, 20 in all. Row numbers start again at 0 for the second page,
  // which makes rows[12] its row 0.
  std::string output = Run(open + "char ab*\nprint page\nkey Enter\nprint content\nprint page\n");
  std::vector<std::string> pages = test::LinesStartingWith(output, "page ");
  ASSERT_EQ(pages.size(), 2u) << output;
  EXPECT_EQ(pages[0],
            "page kind=2 title=\"Words\" message=\"Press Enter to find matching words\" level=0/1 selected=-1 "
            "text=\"ab*\" empty=0");
  EXPECT_EQ(pages[1], "page kind=2 title=\"Findara list:\" message=\"\" level=0/1 selected=-1 text=\"\" empty=0");
  const std::vector<std::string> rows = test::LinesStartingWith(output, "row ");
  ASSERT_EQ(rows.size(), 20u) << output;
  EXPECT_EQ(rows[0], "row 0 \"ab\"");
  EXPECT_EQ(rows[11], "row 11 \"zebra\"");
  // like folds letter case in the first letters as in the rest.
  EXPECT_EQ(rows[12], "row 0 \"Abbey\"");
  EXPECT_EQ(rows[19], "row 7 \"about\"");
  const std::vector<std::string> content = test::LinesStartingWith(output, "content ");
  ASSERT_EQ(content.size(), 1u);
  // The number of the table stands in the middle of the anchor and is not fixed here, so the text
  // before it and the text after it are checked apart. The typed ab* has become LIKE 'ab%', with
  // the % written as %25.
  EXPECT_EQ(content[0].rfind("content kind=2 anchor=\"$vrpsql&0&0&SELECT%20*%20FROM%20'%24tableid%3D", 0), 0u);
  EXPECT_NE(content[0].find("'%20AS%20tab%20WHERE%20tab%20LIKE%20'ab%25'\" title=\"Findara list:\" start=-1 "
                            "count=8 recordset=\"\" options=256"),
            std::string::npos)
      << content[0];

  // The first Enter opens a result page with empty=1, and the second goes back to the word page
  // with qx* still typed. The empty page adds no row lines, so the three rows checked below belong
  // to the word page.
  output = Run(open + "char qx*\nkey Enter\nprint page\nkey Enter\nprint page\n");
  EXPECT_EQ(test::LinesStartingWith(output, "page "),
            (std::vector<std::string>{
                "page kind=2 title=\"Findara list:\" message=\"\" level=0/1 selected=-1 text=\"\" empty=1",
                "page kind=2 title=\"Words\" message=\"Press Enter to find matching words\" level=0/1 selected=-1 "
                "text=\"qx*\" empty=0"}));
  EXPECT_EQ(test::LinesStartingWith(output, "row "),
            (std::vector<std::string>{"row 0 \"rabbit\"", "row 1 \"slab\"", "row 2 \"zebra\""}));
}

}  // namespace
}  // namespace nubrio
