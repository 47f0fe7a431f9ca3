// The list pages through the nubrio program: the search history after
// three look-ups, and a word added to the English word list by a page
// script, asked about, shown, refused the second time and kept in the
// word list database once the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

class ListPagesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
    fs::create_directories(root / "eBooks");
    test::DictionaryBookOptions options;
    options.text = true;
    options.inputLanguage = 1033;
    options.outputLanguage = 1033;
    test::BuildQueryDictionary(test::ParseDictionaryLines(test::kExampleWords), options)
        .WriteTo(root / "eBooks" / "d.pdb");
  }

  std::string Run(const std::string& events) {
    test::WriteFileText(folder / "run.events", events);
    const test::ProgramResult run =
        test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events",
                          (folder / "run.events").string(), (root / "books" / "long.txt").string()},
                         folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
  }

  test::CommandResult Tool(const std::string& arguments) {
    const fs::path tool = fs::path(NUBRIO_BINARY_DIR) / "tools" / "nubrio-tool";
    return test::RunCommand("NUBRIO_ROOT='" + root.string() + "' '" + tool.string() + "' " + arguments);
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(ListPagesProgramTest, TheSearchHistoryShowsTheEntriesLookedUpNewestFirst) {
  const std::string output =
      Run("lookup-word cat 1033\nprint popups\nlookup-word dog 1033\nlookup-word cat 1033\naction 102\nprint page\n");
  EXPECT_NE(output.find("popup pane\nrun 0 \"cat: purrs\"\nrun 0 \"  \"\nrun 21 \"More\" link=2:111\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("page kind=5 title=\"Search history\" message=\"\"\nrow 0 \"cat\"\nrow 1 \"dog\"\n"),
            std::string::npos)
      << output;
}

// The page gives its title to the history's database, and the window that
// shows it takes that name, not the name of the database's file.
TEST_F(ListPagesProgramTest, TheWindowOfTheSearchHistoryIsNamedAsThePage) {
  const std::string output = Run("lookup-word cat 1033\naction 102\nprint state\n");
  EXPECT_NE(output.find(" kind=5 "), std::string::npos) << output;
  EXPECT_NE(output.find(" title=\"Search history - Nubrio Reader\"\n"), std::string::npos) << output;
}

// Each list page is left for the book with the keys that go back from
// every other page: Escape, Backspace, alt+Left and the soft key F1.
TEST_F(ListPagesProgramTest, EscapeBackAltLeftAndF1ReturnToTheBook) {
  for (const char* page : {"script window.display_wordlist('en')\n", "lookup-word cat 1033\naction 102\n"}) {
    for (const char* key : {"Escape", "Backspace", "alt+Left", "F1"}) {
      const std::string output = Run(std::string(page) + "print state\nkey " + key + "\nprint state\n");
      const std::vector<std::string> states = test::LinesStartingWith(output, "state ");
      ASSERT_EQ(states.size(), 2u) << key << "\n" << output;
      EXPECT_TRUE(states[0].find(" kind=4 ") != std::string::npos || states[0].find(" kind=5 ") != std::string::npos)
          << key << "\n" << states[0];
      EXPECT_EQ(states[1].rfind("state url=\\books\\long.txt kind=1 ", 0), 0u) << key << "\n" << states[1];
    }
  }
}

TEST_F(ListPagesProgramTest, AWordAddedByAScriptIsAskedAboutShownAndKept) {
  const std::string script = "script window.add_to_wordlist('cat','en','Dictionary Fixture','')\n";
  const std::string output = Run(script + "print page\n" + script + "print page\n");
  EXPECT_NE(output.find("message \"Vocabulary List\" \"Add 'cat' to your list?\" -> ok\n"
                        "page kind=4 title=\"My English Vocabulary List\" message=\"The word has been added to your "
                        "list\"\nrow 0 \"cat\"\n"
                        "page kind=4 title=\"My English Vocabulary List\" message=\"This word is already in your "
                        "list\"\nrow 0 \"cat\"\n"),
            std::string::npos)
      << output;
  const fs::path file = root / "eBooks" / "database" / "nubrio_wordlist.ebase";
  const test::CommandResult walk = Tool("db-walk '" + file.string() + "' wl_en");
  EXPECT_EQ(walk.output, "count=1\n1 \"cat\" \"cat\" 224 \"\"\n");
  const std::string dump = Tool("db-dump '" + file.string() + "'").output;
  EXPECT_NE(dump.find("orth=\"cat\" dict=\"oeb:redirect?title=Dictionary Fixture\" icon=0 formatted=null ent=null "
                      "shortid=null\n"),
            std::string::npos)
      << dump;
  if (test::HostProgramExists("python3")) {
    const test::CommandResult independent = test::RunCommand(
        "python3 '" + test::SourcePath("tests/tools/ebase_reader.py").string() + "' '" + file.string() + "'");
    EXPECT_EQ(independent.output, dump);
  }
}

// A word typed for the list is added with the dictionary that holds it;
// the selected word is marked, then deleted after its question, and the
// list kept empty.
TEST_F(ListPagesProgramTest, AWordTypedIsAddedAndTheSelectedWordMarkedAndDeleted) {
  const std::string output = Run(
      "script window.display_wordlist('en')\nanswer text dog\naction 98\nprint page\naction 96\naction 97\n"
      "print page\n");
  EXPECT_NE(output.find("page kind=4 title=\"My English Vocabulary List\" message=\"The word has been added to your "
                        "list\"\nrow 0 \"dog\"\n"
                        "message \"Vocabulary List\" \"Delete 'dog' from your list?\" -> ok\n"
                        "page kind=4 title=\"My English Vocabulary List\" message=\"The word has been deleted\"\n"),
            std::string::npos)
      << output;
  const fs::path file = root / "eBooks" / "database" / "nubrio_wordlist.ebase";
  EXPECT_EQ(Tool("db-walk '" + file.string() + "' wl_en").output, "count=0\n");
}

}  // namespace
}  // namespace nubrio
