// mkdict, query and script run --doc over the example dictionary: the
// walks, the node list, stepping, the errors, and a script's record set.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TempDeviceRoot.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// One word to a line, with its kind and gloss after tabs; either may be absent. The words are in
// the dictionary's order already, so the number a query prints is the line's place here counted
// from 0, up to 18 for zoo. "can" stands twice on purpose: both entries must be kept and found.
constexpr char kWords[] =
    "act\narc\nbat\tanimal\tflies\ncab\tthing\ncaf\xC3\xA9\tplace\ncan\ncan\ncar\tthing\ncart\tthing\n"
    "cat\tanimal\tpurrs\ncoat\ncot\ndog\tanimal\tbarks\nrat\tanimal\tgnaws\nstar\ntac\ntaco\tfood\ntar\n"
    "zoo\tplace\n";
// Ends in a blank, so that a condition can be added directly.
constexpr char kWhere[] = "select * from words where ";

// Lets the expected output stand on one line, with a bar for each line break. The last break is
// added here, so the expected texts leave it out.
std::string Lines(std::string text) {
  for (char& c : text) {
    if (c == '|') c = '\n';
  }
  return text + "\n";
}

class QueryCommands : public ::testing::Test {
 protected:
  // Each test gets two dictionaries of the same words, d.pdb plain and c.pdb with the companion,
  // so that one list of expected answers serves both.
  void SetUp() override {
    std::ofstream(m_root / "W", std::ios::binary) << kWords;
    ASSERT_EQ(RunTool({"mkdict", Path("d.pdb"), Path("W")}).out, "wrote " + Path("d.pdb") + " words=19\n");
    ASSERT_EQ(RunTool({"mkdict", "--companion", Path("c.pdb"), Path("W")}).exitCode, 0);
  }
  [[nodiscard]] std::string Path(const char* name) const { return (m_root / name).string(); }

  test::TempDeviceRoot m_root;
};

TEST_F(QueryCommands, WalksMatchesBothWaysWithAndWithoutTheCompanion) {
  struct Case {
    std::vector<std::string> options;
    std::string condition;
    std::string out;
  };
  // "and" binds tighter than "or", or zoo would be missing from the nodes case. A word with no
  // kind passes "not kind = 'animal'", as can, coat and cot show. In an anagram each ? stands for
  // one more letter, so 'act?' finds words of four. With --steps, n goes forward and p back;
  // stepping off an end prints none and the next step can return. The count there is of steps that
  // found a word, 7, and not of the 4 animals.
  const Case cases[] = {
      {{}, "orth like 'ca%' and not orth like '%t'", "3 cab|4 caf\xC3\xA9|5 can|6 can|7 car|count=5"},
      {{"--nodes"},
       "orth like 'a%' and not orth like '%e' or orth = 'zoo'",
       "nodes 9 10 1 15 0|0 act|1 arc|18 zoo|count=3"},
      {{"--back"}, "orth like 'b%' or orth like '%r'", "17 tar|14 star|7 car|2 bat|count=4"},
      {{}, "orth like 'ca%t' and kind = 'thing'", "8 cart|count=1"},
      {{}, "not kind = 'animal' and orth like 'c%'",
       "3 cab|4 caf\xC3\xA9|5 can|6 can|7 car|8 cart|10 coat|11 cot|count=8"},
      {{}, "orth anagram_of 'act'", "0 act|9 cat|15 tac|count=3"},
      {{}, "orth anagram_of 'act?'", "8 cart|10 coat|16 taco|count=3"},
      {{}, "orth like '%ar%'", "1 arc|7 car|8 cart|14 star|17 tar|count=5"},
      {{"--steps", "nnppnnnnn"}, "kind = 'animal'", "2 bat|9 cat|2 bat|none|2 bat|9 cat|12 dog|13 rat|none|count=7"},
  };
  for (const char* book : {"d.pdb", "c.pdb"}) {
    for (const Case& c : cases) {
      std::vector<std::string> words = {"query"};
      words.insert(words.end(), c.options.begin(), c.options.end());
      words.push_back(Path(book));
      words.push_back(kWhere + c.condition);
      const ToolResult result = RunTool(words);
      // Checked before the node list is skipped, so that case must still succeed with the
      // companion.
      EXPECT_EQ(result.exitCode, 0) << c.condition;
      const bool nodes = !c.options.empty() && c.options[0] == "--nodes";
      // The companion adds its link nodes to a like that it narrows.
      if (nodes && std::string(book) == "c.pdb") continue;
      EXPECT_EQ(result.out, Lines(c.out)) << book << ": " << c.condition;
    }
  }
}

// A dictionary of words in either letter case: its keys are in the order
// its lookups compare them by, so that a word is found in any case and
// the first letters of a like narrow to the words of either case.
TEST_F(QueryCommands, MkdictOrdersKeysAsItsLookupsCompareThem) {
  // Neither in order nor in one case. By plain byte values Back and Bat would come before abc,
  // with bad after it, and the words for 'b%' would not lie together; as compared by the lookups
  // they are 2, 3 and 4.
  std::ofstream(m_root / "M", std::ios::binary) << "bad\nBat\nabc\nBack\nzoo\nAbbot\n";
  ASSERT_EQ(RunTool({"mkdict", Path("m.pdb"), Path("M")}).exitCode, 0);
  struct Case {
    std::vector<std::string> command;
    std::string out;
  };
  const Case cases[] = {
      {{"query", Path("m.pdb"), std::string(kWhere) + "orth like 'b%'"}, "2 Back|3 bad|4 Bat|count=3"},
      {{"query", Path("m.pdb"), std::string(kWhere) + "orth like 'A%'"}, "0 Abbot|1 abc|count=2"},
      {{"query", "--back", Path("m.pdb"), std::string(kWhere) + "orth like 'B%t'"}, "4 Bat|count=1"},
      {{"index-find", Path("m.pdb"), "BAT"}, "4 1:4 Bat"},
      {{"index-find", Path("m.pdb"), "abbot"}, "0 1:0 Abbot"},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunTool(c.command);
    EXPECT_EQ(result.exitCode, 0) << c.command.back();
    EXPECT_EQ(result.out, Lines(c.out)) << c.command.back();
  }
}

TEST_F(QueryCommands, BadQueriesPrintTheirErrorCodes) {
  struct Case {
    std::string query;
    const char* out;
  };
  // An unknown table or column gives 20. A query that cannot be read gives 19: an operator that is
  // not known, a condition left out, a quoted table name or a number in place of a text.
  const Case cases[] = {
      {"select * from nowhere", "error 20"},
      {std::string(kWhere) + "orth < 'b'", "error 19"},
      {"select * from words where", "error 19"},
      {"select * from 'x'", "error 19"},
      {std::string(kWhere) + "orth = 5", "error 19"},
      {std::string(kWhere) + "nothere = 'a'", "error 20"},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunTool({"query", Path("d.pdb"), c.query});
    EXPECT_EQ(result.exitCode, 1) << c.query;
    EXPECT_EQ(result.out, Lines(c.out)) << c.query;
  }
  // A bad step letter is a wrong argument and ends with 2, unlike a bad query, which ends with 1
  // and prints its code.
  EXPECT_EQ(RunTool({"query", "--steps", "nx", Path("d.pdb"), "select * from words"}).exitCode, 2);
}

TEST_F(QueryCommands, AScriptWalksARecordSetOfTheCurrentDocument) {
  // The loop ends at EOF, and FindFirst must be able to go back from there: it gives true and
  // leaves the set on dog, which together print as "truedog".
  const ToolResult result = RunTool(
      {"script", "run", "--doc", Path("d.pdb"), "-e",
       "rs=sql_execute(\"select * from words where kind = 'animal'\"); s=''; while(!rs.EOF){s=s+rs.orth+'='+rs.gloss+','; "
       "rs.MoveNext();} result=s+rs.FindFirst('orth','dog')+rs.orth;"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "bat=flies,cat=purrs,dog=barks,rat=gnaws,truedog\n");
}

}  // namespace
}  // namespace nubrio::tool
