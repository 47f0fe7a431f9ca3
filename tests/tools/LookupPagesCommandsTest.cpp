/*
 * Tests the stored history of visited entries and the saved state of the two-pane result view. The
 * history is checked twice, as a raw table dump and as the list command shows it. The two-pane
 * record is written from options to hex, read back, and then read again after edits to single
 * fields of that hex. Those edits depend on the exact layout of the record, so a change of format
 * means new literals and new search strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(HistoryCommand, KeepsOneRowPerEntryNewestLast) {
  test::TempDeviceRoot root;
  const std::string dir = root.Path().string();
  // Each visit is three words: book, table and entry number. The third visit repeats the first, so
  // two rows remain and a.pdb moves behind b.pdb.
  EXPECT_EQ(RunTool({"--root", dir, "history", "add", "a.pdb", "6", "1", "b.pdb", "6", "2", "a.pdb", "6", "1"}).exitCode,
            0);
  const std::string file = (root / "eBooks/database/nubrio_history.ebase").string();
  const std::string dump = RunTool({"db-dump", file}).out;
  EXPECT_NE(dump.find("table nubrio_history columns=3 rows=2\ncolumn 0 ent uint\ncolumn 1 tab uint\n"
                       "column 2 book pooled\nrow 0 ent=2 tab=6 book=\"b.pdb\"\nrow 1 ent=1 tab=6 book=\"a.pdb\"\n",
                       0),
            std::string::npos)
      << dump;
  // The list runs opposite to the table: the newest visit, stored in the last row, is printed
  // first.
  EXPECT_EQ(RunTool({"--root", dir, "history", "list"}).out,
            "1 ent=1 tab=6 book=\"a.pdb\" \"\" \"?\" \"\" url=\"\"\n"
            "2 ent=2 tab=6 book=\"b.pdb\" \"\" \"?\" \"\" url=\"\"\n");
  if (test::HostProgramExists("python3")) {
    // A separate reader in Python must print the same dump, which catches a mistake that the
    // tool's own writer and reader share.
    const test::CommandResult independent = test::RunCommand(
        "python3 '" + test::SourcePath("tests/tools/ebase_reader.py").string() + "' '" + file + "'");
    EXPECT_EQ(independent.output, RunTool({"db-dump", file}).out);
  }
  EXPECT_EQ(RunTool({"--root", dir, "history", "clear"}).exitCode, 0);
  EXPECT_EQ(RunTool({"--root", dir, "history", "list"}).out, "");
  // Both a table number that is no number and an incomplete group of three are refused as bad
  // usage.
  EXPECT_EQ(RunTool({"--root", dir, "history", "add", "a.pdb", "x", "1"}).exitCode, 2);
  EXPECT_EQ(RunTool({"--root", dir, "history", "add", "a.pdb", "6"}).exitCode, 2);
}

TEST(TwoPaneStateCommand, SavesAndReadsTheResultRows) {
  // Numbers are 32 bits, low byte first, and text is UTF-16: 0x040c0409 appears as 09040c04 and
  // "Hi" as 48006900. A row holds its languages, its link and three text lengths, then the texts;
  // the top and selected words end the record.
  const std::string hex =
      "4c5454534c5454534c545453000000000000000000000000000000000200000000000000480069000200000009040c040900000005"
      "000000030000000400000064002e00700064006200630061007400630068006100740009040000ffffffff000000000300000000000000"
      "64006f00670000000000000001000000";
  EXPECT_EQ(RunTool({"twopane-state", "--top", "Hi", "--item", "0x040c0409,9,d.pdb,cat,chat", "--item",
                     "0x409,-1,,dog,", "--top-index", "0", "--selected", "1"})
                .out,
            hex + "\n");
  EXPECT_EQ(RunTool({"twopane-state", "--read", hex}).out,
            "restored=1 origin=0,0 at=0 flags=0 top=\"Hi\" bottom=\"\" items=2\n"
            "item 0 0x040c0409 link=9 \"d.pdb\" \"cat\" \"chat\"\n"
            "item 1 0x00000409 link=-1 \"\" \"dog\" \"\"\n"
            "top=0 selected=1\n");
  // A count past the items the record holds restores what is there (the
  // rows, then the top and selected words); a selection past the rows
  // restored selects nothing; a record cut in a row's head does not
  // restore.
  std::string promised = hex;
  // The search string includes the first row's languages because 02000000 also occurs earlier, as
  // the length of "Hi". Just its first 8 digits, the row count, are replaced, by 5.
  promised.replace(promised.find("0200000009040c04"), 8, "05000000");
  std::string read = RunTool({"twopane-state", "--read", promised}).out;
  EXPECT_NE(read.find("items=2\n"), std::string::npos) << read;
  // The last "top=" is wanted; the first output line has one too, for the top text.
  EXPECT_EQ(read.substr(read.rfind("top=")), "top=0 selected=1\n");
  std::string unselected = hex;
  // The selected row is the last word of the record. With two rows the valid indexes are 0 and 1,
  // so 2 is the first one out of range.
  unselected.replace(unselected.size() - 8, 8, "02000000");
  read = RunTool({"twopane-state", "--read", unselected}).out;
  EXPECT_EQ(read.substr(read.rfind("top=")), "top=0 selected=-1\n");
  // Cuts the record after "d.", two of the five characters that the first row announces for its
  // book name.
  read = RunTool({"twopane-state", "--read", hex.substr(0, hex.find("64002e00") + 8)}).out;
  EXPECT_EQ(read.substr(0, 10), "restored=0") << read;
  EXPECT_EQ(RunTool({"twopane-state", "--item", "0x409"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
