// The word-search page through the nubrio program, as a reader meets it: a
// page script opens the index page of a dictionary's words, the keys typed
// move the list, Enter runs the searches the page's options ask for and the
// result shows as a page, a pop-up or the book text at the entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "library/host/HostCommand.h"
#include "tests/fixtures/gen/LexiconFixture.h"
#include "tests/pages/wordsearch/WordSearchFixture.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Rows(const std::vector<std::string>& texts) {
  std::vector<std::string> rows;
  for (const std::string& text : texts) {
    rows.push_back("row " + std::to_string(rows.size()) + " \"" + text + "\"");
  }
  return rows;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (std::vector<std::string>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

class WordSearchProgramTest : public ::testing::Test {
 protected:
  static test::PalmDatabaseFixture Dictionary() {
    test::DictionaryBookOptions options;
    options.text = true;
    return test::BuildQueryDictionary(test::ParseDictionaryLines(test::kWordSearchWords), options);
  }

  void SetUp() override {
    root = folder.Path() / "R";
    fs::create_directories(root / "books");
    Dictionary().WriteTo(root / "books" / "d.pdb");
    test::WordSearchFixture book(Dictionary());
    ASSERT_TRUE(book.table);
    firstRecord = std::to_string(book.table->GetFirstRecord());
  }

  // The events after the script that opens the index page of "words".
  std::string Run(const std::string& events) {
    test::WriteFileText(folder / "run.events", "script window.index_search('words','Words','','none','',8)\n" + events);
    const test::ProgramResult run = test::RunProgram(
        {"--headless", "--size", "480x640", "--root", root.string(), "--font", "test", "--events",
         (folder / "run.events").string(), (root / "books" / "d.pdb").string()},
        folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
  }

  test::TempDir folder;
  fs::path root;
  std::string firstRecord;
};

// The search box is the native edit box, control 20001: what a key record
// types while the window has the keys shows in it; tapped, it takes the
// keys itself and edits natively (the caret moves), every change reaching
// the page; emptied, Backspace leaves it as it is and Escape goes back to
// the book.
TEST_F(WordSearchProgramTest, TheSearchBoxIsTheNativeEditBox) {
  const std::string first = Run("print searchbox\n");
  static const std::regex kBox(R"(searchbox id=20001 rect=(\d+),(\d+),(\d+),(\d+) text="" focused=0)");
  std::smatch box;
  ASSERT_TRUE(std::regex_search(first, box, kBox)) << first;
  const std::string tap = "tap " + std::to_string(std::stoi(box[1]) + std::stoi(box[3]) / 2) + " " +
                          std::to_string(std::stoi(box[2]) + std::stoi(box[4]) / 2) + "\n";
  const std::string output = Run("char ab\nprint searchbox\n" + tap +
                                 "print searchbox\nkey Home\nchar q\nprint searchbox\nprint page\nkey End\n"
                                 "key Backspace\nkey Backspace\nkey Backspace\nprint page\nkey Backspace\n"
                                 "print content\nkey Escape\nprint content\n");
  const std::string place = std::string(box[1]) + "," + std::string(box[2]) + "," + std::string(box[3]) + "," +
                            std::string(box[4]);
  EXPECT_EQ(test::LinesStartingWith(output, "searchbox "),
            (std::vector<std::string>{"searchbox id=20001 rect=" + place + " text=\"ab\" focused=0",
                                      "searchbox id=20001 rect=" + place + " text=\"ab\" focused=1",
                                      "searchbox id=20001 rect=" + place + " text=\"qab\" focused=1"}))
      << output;
  const std::vector<std::string> pages = test::LinesStartingWith(output, "page ");
  ASSERT_EQ(pages.size(), 2u) << output;
  EXPECT_NE(pages[0].find(" text=\"qab\" "), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find(" text=\"\" "), std::string::npos) << pages[1];
  const std::vector<std::string> contents = test::LinesStartingWith(output, "content ");
  ASSERT_EQ(contents.size(), 2u) << output;
  EXPECT_EQ(contents[0].rfind("content kind=2 ", 0), 0u) << contents[0];
  EXPECT_EQ(contents[1], "content kind=1 anchor=\"\"");
}

// The box's change notice carries 768 as its character, which is also a
// character that can be typed (a combining grave accent): typed, it is
// added to the box's text as any other.
TEST_F(WordSearchProgramTest, ATypedCombiningAccentIsNotTakenForTheBoxsNotice) {
  const std::string output = Run("char e\xCC\x80\nprint searchbox\nprint page\n");
  EXPECT_NE(output.find("searchbox id=20001 rect="), std::string::npos) << output;
  EXPECT_NE(output.find(" text=\"e\xCC\x80\" focused=0"), std::string::npos) << output;
  EXPECT_NE(output.find(" text=\"e\xCC\x80\" empty="), std::string::npos) << output;
}

TEST_F(WordSearchProgramTest, AWildcardOpensThePageOfWhatLikeFinds) {
  const std::string output = Run("char ab*\nprint page\nkey Enter\nprint content\nprint page\n");
  const std::string typed =
      "page kind=2 title=\"Words\" message=\"Press Enter to find matching words\" level=0/1 selected=-1 "
      "text=\"ab*\" empty=0";
  const std::string content = "content kind=2 anchor=\"$vrpsql&0&0&SELECT%20*%20FROM%20'%24tableid%3D" + firstRecord +
                              "'%20AS%20tab%20WHERE%20tab%20LIKE%20'ab%25'\" title=\"Findara list:\" start=-1 "
                              "count=8 recordset=\"\" options=256";
  const std::string result = "page kind=2 title=\"Findara list:\" message=\"\" level=0/1 selected=-1 text=\"\" empty=0";
  EXPECT_EQ(test::LinesStartingWith(output, {"page ", "row ", "content "}),
            Joined({{typed},
                    Rows({"ab", "aback", "abacus", "abbey", "abb\xC3\xA9", "able", "about", "crab", "drab", "rabbit",
                          "slab", "zebra"}),
                    {content, result},
                    Rows({"Abbey", "ab", "aback", "abacus", "abbey", "abb\xC3\xA9", "able", "about"})}))
      << output;
}

TEST_F(WordSearchProgramTest, AnEmptyResultGoesBackToThePageAsItWas) {
  const std::string output = Run("char qx*\nkey Enter\nprint page\nkey Enter\nprint page\n");
  EXPECT_EQ(test::LinesStartingWith(output, {"page ", "row "}),
            Joined({{"page kind=2 title=\"Findara list:\" message=\"\" level=0/1 selected=-1 text=\"\" empty=1",
                     "page kind=2 title=\"Words\" message=\"Press Enter to find matching words\" level=0/1 "
                     "selected=-1 text=\"qx*\" empty=0"},
                    Rows({"rabbit", "slab", "zebra"})}))
      << output;
}

TEST_F(WordSearchProgramTest, AWordNoSearchFindsShowsThePaneThatCannotHelp) {
  const std::string output = Run("char zzq\nkey Enter\nprint popups\n");
  EXPECT_EQ(test::LinesStartingWith(output, {"popup", "run "}), (std::vector<std::string>{"popup pane", "run 0 \"Sorry, can't help.\""}))
      << output;
}

// The typed word is an entry: Enter shows the book text at its place.
TEST_F(WordSearchProgramTest, AWordThatIsAnEntryOpensTheBookAtIt) {
  const std::string output = Run("char abbey\nkey Enter\nprint state\n");
  const std::vector<std::string> states = test::LinesStartingWith(output, {"state "});
  ASSERT_EQ(states.size(), 1u) << output;
  std::int64_t start = -1;
  std::int64_t end = -1;
  std::istringstream fields(states[0]);
  std::string kind;
  for (std::string field; fields >> field;) {
    if (field.rfind("kind=", 0) == 0) kind = field;
    if (field.rfind("start=", 0) == 0) start = std::stoll(field.substr(6));
    if (field.rfind("end=", 0) == 0) end = std::stoll(field.substr(4));
  }
  EXPECT_EQ(kind, "kind=1") << states[0];
  // The entry's paragraph starts at 85 in the book text.
  EXPECT_LE(start, 85) << states[0];
  EXPECT_GT(end, 85) << states[0];
}

// Backspace erases what was typed and, with nothing left to erase, leaves
// the page as it is; a headword opened from the page is a place of its
// own, from which Escape returns to the page with its text typed.
TEST_F(WordSearchProgramTest, AnEmptyBoxKeepsThePageAndBackFromAHeadwordReturnsToIt) {
  test::DictionaryBookOptions options;
  options.text = true;
  test::BuildQueryDictionary(test::ParseDictionaryLines("ant\nbee\ncat\ndog\n"), options)
      .WriteTo(root / "books" / "d.pdb");
  const std::string output =
      Run("char cat\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nprint searchbox\nprint content\n"
          "char cat\nkey Enter\nprint content\nkey Escape\nprint content\nprint searchbox\n");
  const std::vector<std::string> contents = test::LinesStartingWith(output, "content ");
  ASSERT_EQ(contents.size(), 3u) << output;
  EXPECT_EQ(contents[0].rfind("content kind=2 ", 0), 0u) << output;
  EXPECT_EQ(contents[1], "content kind=1 anchor=\"\"") << output;
  EXPECT_EQ(contents[2], contents[0]) << output;
  const std::vector<std::string> boxes = test::LinesStartingWith(output, "searchbox ");
  ASSERT_EQ(boxes.size(), 2u) << output;
  EXPECT_NE(boxes[0].find(" text=\"\" "), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find(" text=\"cat\" "), std::string::npos) << boxes[1];
}

// With the similar-word (1) and spelling (4) options of a dictionary that
// has the spelling tables, a typed word that no entry has and no similar
// word search finds gets, on Enter, the pane of its spelling corrections,
// each a link to its entry.
TEST_F(WordSearchProgramTest, EnterOffersTheSpellingCorrectionsOfATypedWord) {
  test::DictionaryBookOptions options;
  options.text = true;
  options.spelling = true;
  test::BuildQueryDictionary(test::ParseDictionaryLines("Abbey\napple\nabbey\napply\nbank\ncolour\nzebra\n"),
                             options)
      .WriteTo(root / "books" / "d.pdb");
  const std::string open = "script window.index_search('words','Words','','none','',5)\n";
  test::WriteFileText(folder / "run.events", open + "char ABBEY\nkey Enter\nprint popups\nkey Escape\n" + open +
                                                 "char aple\nkey Enter\nprint popups\n");
  const test::ProgramResult run = test::RunProgram(
      {"--headless", "--size", "480x640", "--root", root.string(), "--font", "test", "--events",
       (folder / "run.events").string(), (root / "books" / "d.pdb").string()},
      folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, {"popup", "run "}),
            (std::vector<std::string>{"popup pane", "run 2 \"Spell correction:\"", "run 1 \"", "run 1 \"Abbey\" link=8:0",
                                      "run 1 \"", "run 1 \"abbey\" link=8:1", "popup pane",
                                      "run 2 \"Spell correction:\"", "run 1 \"", "run 1 \"apple\" link=8:2"}))
      << run.output;
}

// With the similar-word option (1) on a dictionary with an inflection
// table, Enter on a typed inflected form whose base form has several
// entries lists them.
TEST_F(WordSearchProgramTest, EnterListsTheSimilarWordsOfATypedForm) {
  test::BuildLexiconBook(test::LexiconVariant::kBaseForms, true).WriteTo(root / "books" / "lex.pdb");
  test::WriteFileText(folder / "run.events",
                      "script window.index_search('','Words','','none','',1)\nchar banks\nkey Enter\nprint popups\n");
  const test::ProgramResult run = test::RunProgram(
      {"--headless", "--size", "480x640", "--root", root.string(), "--font", "test", "--events",
       (folder / "run.events").string(), (root / "books" / "lex.pdb").string()},
      folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, {"popup", "row "}),
            (std::vector<std::string>{"popup twopane top=\"Multiple matches:\" bottom=\"\"", "row 0 \"bank\" \"\"",
                                      "row 1 \"bank\" \"\""}))
      << run.output;
}

}  // namespace
}  // namespace nubrio
