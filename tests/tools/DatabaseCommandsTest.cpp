/*
 * Exercises the db-import, db-dump and db-walk commands, and scripts that open databases, against
 * temporary .ebase files. Files are mostly checked by dumping them again, and one import is also
 * compared byte by byte. Where python3 is installed, a separate reader script prints the same
 * files and must agree with db-dump, which catches mistakes that the project's writer and reader
 * would share. The last test builds its database directly through the engine to reach states that
 * imports do not produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/engine/Database.h"
#include "database/file/DatabaseDump.h"
#include "tests/fixtures/gen/EbaseFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"
#include "tools/nubrio-tool/HostFileArgument.h"

namespace nubrio::tool {
namespace {

// Gives two lower-case digits for each byte from the offset to the end, and an empty string if the
// offset is at or past the end.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = from; i < bytes.size(); ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// What the independent reader prints of a database file; the caller skips
// without python3.
std::string ReadIndependently(const std::filesystem::path& file) {
  // The script's exit code is not looked at; a failed run shows up as output that differs from the
  // tool's.
  test::CommandResult result = test::RunCommand(
      "python3 '" + test::SourcePath("tests/tools/ebase_reader.py").string() + "' '" + file.string() + "'");
  return result.output;
}

void ExpectSameAsIndependentReader(const std::filesystem::path& file) {
  if (!test::HostProgramExists("python3")) {
    // Returns instead of skipping, so the caller's other checks still count on a host without
    // python3.
    return;
  }
  EXPECT_EQ(ReadIndependently(file), RunTool({"db-dump", file.string()}).out) << file.string();
}

TEST(DatabaseCommands, ImportWritesTheFileByteForByte) {
  test::TempDir dir;
  const std::string file = (dir / "db.ebase").string();
  ToolResult imported =
      RunTool({"db-import", file, "w", "orth:string", "dict:pooled", "n:uint"}, "cat\ta\t5\ndog\ta\t\\N\n");
  EXPECT_EQ(imported.exitCode, 0);
  EXPECT_EQ(imported.out, "w rows=2\n");
  const std::string listing = RunTool({"pdb-dump", file}).out;
  // Drops the listing's first line and compares 17 characters of the next, which place record 0 at
  // offset 88 with 51 bytes.
  EXPECT_EQ(listing.substr(listing.find('\n') + 1, 17), "0 off=88 size=51 ");
  // Reads from that offset to the end of the file. The 102 digits are the 51 bytes of the record,
  // so nothing may follow it.
  EXPECT_EQ(Hex(test::ReadFileBytes(dir / "db.ebase"), 88),
            "44554d500000000c000000018264628181778382846f72746880846469637486816e8281816180836361748085848364"
            "6f6780");
  ExpectSameAsIndependentReader(dir / "db.ebase");
  EXPECT_EQ(RunTool({"open", file}).out, "kind=database title= same=1 refs=1\ntext=\n");

  // A second import adds its rows to the table, and a column it names anew.
  imported = RunTool({"db-import", file, "w", "orth:string", "extra:ubyte"}, "emu\t300\n");
  EXPECT_EQ(imported.out, "w rows=3\n");
  // Rows from the first import show null in the new column, and the new row shows null in the
  // columns its import did not name. The ubyte column keeps the low byte of 300, which is 44. A
  // cell given as \N is null, as n is for dog.
  EXPECT_EQ(RunTool({"db-dump", file}).out,
            "database db tables=1 pool=1\n"
            "table w columns=4 rows=3\n"
            "column 0 orth string\ncolumn 1 dict pooled\ncolumn 2 n uint\ncolumn 3 extra ubyte\n"
            "row 0 orth=\"cat\" dict=\"a\" n=5 extra=null\n"
            "row 1 orth=\"dog\" dict=\"a\" n=null extra=null\n"
            "row 2 orth=\"emu\" dict=null n=null extra=44\n"
            "text 0 \"a\" uses=2\n");
}

TEST(DatabaseCommands, ImportRefusesWhatItCannotStore) {
  test::TempDir dir;
  const std::string file = (dir / "x.ebase").string();
  // An unknown column type or a missing table name is a usage error with code 2, while bad data
  // below gives code 1.
  EXPECT_EQ(RunTool({"db-import", file, "t", "a:float"}).exitCode, 2);
  EXPECT_EQ(RunTool({"db-import", file}).exitCode, 2);
  ToolResult result = RunTool({"db-import", file, "t", "a:string", "n:uint"}, "x\ty\n");
  EXPECT_EQ(result.out, "line 1: \"y\" is not a number\n");
  EXPECT_EQ(result.exitCode, 1);
  // The first line is good and the second has a field too many. The file must not appear at all,
  // so rows read before the error are not saved either.
  result = RunTool({"db-import", file, "t", "a:string"}, "ok\nx\ty\n");
  EXPECT_EQ(result.out, "line 2: 2 fields for 1 columns\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "x.ebase")) << "nothing is saved after a bad line";
  // The input spells tab, backslash and newline as escapes. The dump further down shows the tab
  // and the newline as they are and doubles the backslash.
  EXPECT_EQ(RunTool({"db-import", file, "t", "a:string"}, "a\\tb\\\\c\\nd\n").exitCode, 0);
  // The table was saved with a as a string column, so naming it again as uint is refused and the
  // stored cell stays readable.
  result = RunTool({"db-import", file, "t", "a:uint"});
  EXPECT_EQ(result.out,
            "Database ERROR 07: cannot create column because it already exists with a different type\n");
  EXPECT_EQ(RunTool({"db-dump", file}).out.find("row 0 a=\"a\tb\\\\c\nd\"\n") != std::string::npos, true);
  test::WriteFileBytes(dir / "bad.ebase", {1, 2, 3});
  result = RunTool({"db-import", (dir / "bad.ebase").string(), "t", "a:string"}, "a\n");
  EXPECT_EQ(result.out, "error 11\n");
  // A file that cannot be read as a database must be left as it was, not replaced by a new one.
  EXPECT_EQ(test::ReadFileBytes(dir / "bad.ebase"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DatabaseCommands, WalkShowsRowsAsListsDo) {
  test::TempDir dir;
  const std::string file = (dir / "wl.ebase").string();
  ToolResult imported =
      RunTool({"db-import", file, "wl_en", "orth:string", "dict:pooled", "icon:ubyte", "formatted:string",
               "ent:uint", "shortid:string"},
              "cat\td\t0\tcat (n.)\t12\tc1\ndog\td\t2\t\\N\t\\N\t\\N\nemu\t\\N\t\\N\t\t3\te\n");
  EXPECT_EQ(imported.out, "wl_en rows=3\n");
  // The third value is the formatted text, falling back to orth when that is null, as for dog, or
  // empty, as for emu. With the icon null the fourth value is 4294967295, the largest 32-bit
  // number, and a null shortid prints as an empty string.
  EXPECT_EQ(RunTool({"db-walk", file, "wl_en"}).out,
            "count=3\n"
            "1 \"cat\" \"cat (n.)\" 224 \"c1\"\n"
            "2 \"dog\" \"dog\" 231 \"\"\n"
            "3 \"emu\" \"emu\" 4294967295 \"e\"\n");
  // Going backwards reverses the order, but each row keeps its number.
  EXPECT_EQ(RunTool({"db-walk", "--back", file, "wl_en"}).out,
            "count=3\n"
            "3 \"emu\" \"emu\" 4294967295 \"e\"\n"
            "2 \"dog\" \"dog\" 231 \"\"\n"
            "1 \"cat\" \"cat (n.)\" 224 \"c1\"\n");
  ToolResult missing = RunTool({"db-walk", file, "wl_fr"});
  EXPECT_EQ(missing.out, "Database ERROR 02: table not found\n");
  EXPECT_EQ(missing.exitCode, 1);
  ExpectSameAsIndependentReader(dir / "wl.ebase");
}

TEST(DatabaseCommands, DumpOfTheGeneratorsFiles) {
  test::TempDir dir;
  for (const std::string& name : test::WriteEbaseFiles(dir.Path())) {
    ExpectSameAsIndependentReader(dir / name);
  }
  ToolResult lex = RunTool({"db-dump", (dir / "lex.ebase").string()});
  EXPECT_EQ(lex.exitCode, 0);
  EXPECT_NE(
      lex.out.find("row 0 c0=\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\" c1=\"x\" c2=1 c3=null c4=3 c5=4 c6=5 "
                   "c7=6 c8=\"y\"\n"
                   "row 1 c0=null c1=null c2=null c3=null c4=null c5=null c6=null c7=0 c8=\"x\"\n"
                   "text 0 \"x\" uses=2\n"
                   "text 1 \"y\" uses=1\n"),
      std::string::npos)
      << lex.out;
  ToolResult newer = RunTool({"db-dump", (dir / "lex-v2.ebase").string()});
  EXPECT_EQ(newer.out, "error 13\n");
  EXPECT_EQ(newer.exitCode, 1);
  EXPECT_EQ(RunTool({"db-dump", (dir / "none.ebase").string()}).out, "error 11\n");
}

// Takes the expected message from the engine's own text, so the script tests do not depend on its
// wording.
std::string E(DatabaseError error) { return DumpUtf8(DatabaseErrorText(error)); }

// Scripts run by the tool open databases by name in the database folder of
// the device root.
TEST(DatabaseCommands, ScriptsOpenChangeAndSaveDatabases) {
  test::TempDeviceRoot root;
  ToolResult run = RunTool(
      {"script", "run", "-e",
       "db=OpenDatabase('oeb:database?name=e'); r=db.CreateTable('x')+'|'+db.CreateTable('x')+'|'+"
       "db.DropTable('z')+'|'+db.AddField('x','b',5)+db.AddField('x','b',5)+'|'+db.AddField('x','b',0)+'|'+"
       "db.RemoveField('x','z'); rs=db.OpenTable('x'); r=r+'|'+db.AddField('x','m',0)+'|'+rs.BOF+rs.EOF; "
       "rs.AddNew(); r=r+'|'+rs.b; rs.b=300; result=r+'|'+rs.b+rs.EOF;"});
  // Calls that succeed return an empty string, which explains the leading bar and the empty part
  // between two bars: adding b twice with the same type is no error. While a record set is open,
  // its table refuses a new field. An unset cell reads as undefined, and type 5 keeps 300 as 44.
  EXPECT_EQ(run.out, "|" + E(DatabaseError::kTableExists) + "|" + E(DatabaseError::kTableNotFound) + "||" +
                         E(DatabaseError::kColumnTypeDiffers) + "|" + E(DatabaseError::kColumnNotFound) +
                         "|" + E(DatabaseError::kTableLocked) + "|truetrue|undefined|44false\n")
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(root / "eBooks" / "database" / "e.ebase")) << "never saved";

  run = RunTool(
      {"script", "run", "-e",
       "db=OpenDatabase('oeb:database?name=n'); db.CreateTable('t'); db.AddField('t','s',0); "
       "db.AddField('t','k',2); rs=db.OpenTable('t'); function put(s,k){rs.AddNew(); rs.s=s; rs.k=k;} "
       "put('a',1); put('B',2); put('b',3); put('a',4); put('x',5); rs.MoveFirst(); rs.MoveNext(); "
       "rs.MoveNext(); rs.MoveNext(); rs.Delete(); r=rs.k; rs.FindFirst('s','b'); r=r+'|'+rs.k; "
       "rs.FindNext(); r=r+'|'+rs.EOF; rs.MoveLast(); rs.MovePrevious(); r=r+'|'+rs.k; "
       "result=r+'|'+rs.FindFirst('z','a')+'|['+db.Save()+']';"});
  // Deleting the fourth row moves on to the one with k=5. The search for b passes over B, so case
  // counts, and finds k=3; no second match leaves the set at its end. Stepping back from the last
  // row also lands on 3, since the deleted row is gone.
  EXPECT_EQ(run.out, "5|3|true|3|" + E(DatabaseError::kColumnNotFound) + "|[]\n") << run.err;
  // The saved rows are numbered without a gap: the row with k=5 becomes row 3.
  EXPECT_EQ(RunTool({"db-dump", (root / "eBooks" / "database" / "n.ebase").string()}).out,
            "database n tables=1 pool=0\n"
            "table t columns=2 rows=4\n"
            "column 0 s string\ncolumn 1 k uint\n"
            "row 0 s=\"a\" k=1\nrow 1 s=\"B\" k=2\nrow 2 s=\"b\" k=3\nrow 3 s=\"x\" k=5\n");
}

// A database with dropped tables, removed and reused columns, deleted rows,
// more than eight columns and unset pooled cells, read by both readers.
TEST(DatabaseCommands, TheIndependentReaderAgreesOnAWornDatabase) {
  test::TempDir dir;
  RefPtr<Database> db;
  db.Adopt(new Database);
  db->SetPath(DevicePathOfHostFile((dir / "worn.ebase").string()));
  ASSERT_TRUE(db->SetName(StringSlice(u"worn")));
  ASSERT_EQ(db->CreateTable(StringSlice(u"gone")), 0);
  ASSERT_EQ(db->CreateTable(StringSlice(u"t")), 1);
  ASSERT_EQ(db->CreateTable(StringSlice(u"u")), 2);
  // Dropping the first table leaves the others at their indexes, so the code below still reaches t
  // as 1 and u as 2.
  ASSERT_EQ(db->DropTable(0), 0u);
  DatabaseTable& table = *db->GetTable(1);
  for (int c = 0; c < 12; ++c) {
    // The types repeat over twelve columns: 0 is a string, 2 a uint, 5 a ubyte and 6 a pooled
    // string.
    const uint32_t types[] = {0, 2, 5, 6};
    ASSERT_EQ(
        table.AddField(StringSlice(u"c" + std::u16string(1, static_cast<char16_t>(u'a' + c))), types[c % 4]),
        c);
  }
  ASSERT_EQ(table.RemoveField(u"cb"), 0u);
  // The new column takes the slot that cb left, so the index is 1 and not 12. A uint slot becomes
  // a pooled one this way.
  ASSERT_EQ(table.AddField(StringSlice(u"new"), 6), 1);
  for (uint32_t i = 0; i < 40; ++i) {
    const uint32_t row = table.AddNew();
    for (int c = 0; c < 12; ++c) {
      // Leaves a third of the cells unset, in a pattern that shifts by one column from row to row,
      // so each column has both set and unset cells.
      if ((i + static_cast<uint32_t>(c)) % 3 == 0) {
        continue;
      }
      if (table.IsStringColumn(c)) {
        // Empty strings are stored on purpose next to unset cells, as a reader has to tell the two
        // apart. The others include quotes, a backslash and a letter outside ASCII, which test the
        // escaping in both dumps.
        ASSERT_TRUE(table.SetString(row, c, i % 5 == 0 ? u"" : i % 2 == 0 ? u"\"q\" \\ \u00e9" : u"w"));
      } else {
        ASSERT_TRUE(table.SetNumber(row, c, i * 1000003u));
      }
    }
    // Deletes rows during the filling, for i of 3, 10, 17, 24, 31 and 38, so later rows are added
    // to a table that has already lost some. 34 of the 40 remain.
    if (i % 7 == 3) {
      table.DeleteRow(row);
    }
  }
  ASSERT_EQ(db->GetTable(2)->AddField(StringSlice(u"p"), 6), 0);
  // The row's only cell is pooled and never set, so table u contributes a null without any text.
  ASSERT_NE(db->GetTable(2)->AddNew(), TableAccess::kNoRow);
  ASSERT_EQ(db->Save(), 0u);
  ExpectSameAsIndependentReader(dir / "worn.ebase");
}

}  // namespace
}  // namespace nubrio::tool
