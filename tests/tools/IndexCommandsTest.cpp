/*
 * Checks the tool's index-dump, index-find and resource commands on a dictionary book that is
 * built anew in a temporary device root for each test. The expected numbers, words and positions
 * follow from BuildDictionaryBook, so a change to that fixture has to be carried into these
 * strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Lines written on one line with '|' between them.
std::string Lines(std::string text) {
  // Every '|' turns into a line break, so expected output that holds a real one cannot be written
  // this way.
  for (char& c : text) {
    if (c == '|') c = '\n';
  }
  return text + "\n";
}

class IndexCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BuildDictionaryBook().WriteTo(m_root / "dict.pdb");
    test::BuildDictionaryBook(1).WriteTo(m_root / "v1.pdb");
  }
  [[nodiscard]] std::string Book() const { return (m_root / "dict.pdb").string(); }

  test::TempDeviceRoot m_root;
};

TEST_F(IndexCommands, DumpsTheMainIndex) {
  ToolResult dump = RunTool({"index-dump", Book()});
  EXPECT_EQ(dump.exitCode, 0);
  // Each entry shows its running number, then data record and place within it: 3, 3 and 4 entries
  // in records 1 to 3 make the 10. Case and hyphens don't count in the order, so "co-op" stands
  // beside "coop".
  EXPECT_EQ(dump.out,
            Lines("index first=2 entries=10 data=3 strings=0 codepage=1252 language=0x0409 name=words|0 1:0 apple "
                  "1=[0] 6=[0,5]|1 1:1 banana 1=[300]|2 1:2 bank 1=[10]|3 2:0 bank 1=[11]|4 2:1 Bank 1=[12] "
                  "6=[7,8,7,9]|5 2:2 co-op 1=[20]|6 3:0 coop 1=[21]|7 3:1 pear 1=[12] 6=[7,8,7,9]|8 3:2 zebra "
                  "1=[99]|9 3:3 Zoo 1=[100000]"));
}

TEST_F(IndexCommands, FindsEqualRunsOrTheInsertionPoint) {
  struct Case {
    const char* key;
    int exitCode;
    const char* out;
  };
  // The run for "BANK" crosses from record 1 into record 2. "cherry" would go before entry 5,
  // "zzz" behind the last one, at 3:4, one past "Zoo" at 3:3.
  const Case cases[] = {
      {"BANK", 0, "2 1:2 bank 1=[10]|3 2:0 bank 1=[11]|4 2:1 Bank 1=[12] 6=[7,8,7,9]"},
      {"coop", 0, "5 2:2 co-op 1=[20]|6 3:0 coop 1=[21]"},
      {"cherry", 1, "none; insertion 5 2:2"},
      {"zzz", 1, "none; insertion 10 3:4"},
  };
  for (const Case& c : cases) {
    ToolResult find = RunTool({"index-find", Book(), c.key});
    EXPECT_EQ(find.exitCode, c.exitCode) << c.key;
    EXPECT_EQ(find.out, Lines(c.out)) << c.key;
  }
}

TEST_F(IndexCommands, NamedTablesOfCharacterCodes) {
  ToolResult find = RunTool({"index-find", Book(), "AESOP", "table=names"});
  EXPECT_EQ(find.exitCode, 0);
  // The ligature compares as its two letters, so "AESOP" finds both spellings.
  EXPECT_EQ(find.out, Lines("0 1:0 \xC3\x86sop 1=[1]|1 1:1 aesop 1=[2]"));
  ToolResult dump = RunTool({"index-dump", Book(), "table=names"});
  EXPECT_EQ(dump.out, Lines("index first=6 entries=3 data=1 strings=0 codepage=65002 language=0x0409 "
                            "name=names|0 1:0 \xC3\x86sop 1=[1]|1 1:1 aesop 1=[2]|2 1:2 Zeno 1=[3]"));
  EXPECT_EQ(RunTool({"index-dump", Book(), "table=nothing"}).out, "null\n");
  EXPECT_EQ(RunTool({"index-dump", Book(), "tableid=1"}).exitCode, 1) << "record 1 is text";
}

TEST_F(IndexCommands, TablesAndRecordRunsAsResources) {
  struct Case {
    const char* anchor;
    const char* out;
  };
  // Table names and ids reach the same index: "names" starts at record 6, as its dump shows. The
  // keyword's case matters, so "$Table" gives null.
  const Case cases[] = {
      {"$table=names", "size=0 type=257"}, {"$tableid=6", "size=0 type=257"}, {"$Table=names", "null"},
      {"$tableid=x", "null"},              {"$eo=pics/cover", "size=26 record=12 type=33"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunTool({"resource", Book() + c.anchor}).out, Lines(c.out)) << c.anchor;
  }
}

TEST_F(IndexCommands, AVersion1BookIsRefusedWithItsMessage) {
  ToolResult open = RunTool({"--report", "open", (m_root / "v1.pdb").string()});
  EXPECT_EQ(open.exitCode, 1);
  EXPECT_EQ(open.out, "null msg=5023\n");
}

}  // namespace
}  // namespace nubrio::tool
