// The special pages through the nubrio program: a page script's request
// opens a query page or a word list, `print content` shows what the view
// holds and the way back returns to the book text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/database/query/QueryBook.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& output, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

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
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(SpecialPagesProgramTest, AQueryPageOpensFromAScriptAndGoesBackToTheBook) {
  const std::string output = Run(
      "script window.sql_search(\"select * from words where orth like 'ca%'\",'Cats',4294967295,'rs')\n"
      "print content\nkey Backspace\nprint content\n");
  EXPECT_EQ(Lines(output, "content "),
            (std::vector<std::string>{
                "content kind=2 anchor=\"$vrpsql&0&0&select%20*%20from%20words%20where%20orth%20like%20'ca%25'&rs\" "
                "title=\"Cats\" start=-1 count=7 recordset=\"rs\" options=0",
                "content kind=1 anchor=\"\""}))
      << output;
}

TEST_F(SpecialPagesProgramTest, AWordListOpensWithItsSixColumns) {
  const std::string output = Run("script window.display_wordlist('en')\nprint content\n");
  EXPECT_EQ(Lines(output, "content "),
            (std::vector<std::string>{"content kind=4 anchor=\"$vrpwordlist&9\" recordset=\"wl_en\" "
                                      "columns=orth:0,dict:6,icon:5,formatted:0,ent:2,shortid:0"}))
      << output;
}

}  // namespace
}  // namespace nubrio
