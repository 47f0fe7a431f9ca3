/*
 * Tests the commands that work on a book's .vrp side file and on the settings file, both for what
 * they print and for what they leave on disk. A typical test makes a book or a fixture file, runs
 * commands on it and compares the listing or dump. Where python3 is present, a separate reader
 * script must print the same text from the same file, as a check on the tool's own reading.
 * Comparing bytes before and after shows that a refused or listing command left the file as it
 * was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

void WriteBook(const std::filesystem::path& path) {
  test::PalmDatabaseFixture book;
  // This is 31 characters, the most a Palm database name can hold, so the side file's name keeps
  // only 27 of them before its _PAR.
  book.name = "A very long database name 12345";
  book.AddRecord(std::string("text of the book"));
  book.WriteTo(path);
}

// Serves both to get the text and just to carry out a command. A failed check here does not stop
// the test, so the caller goes on with whatever was printed.
std::string Output(const std::vector<std::string>& words) {
  ToolResult result = RunTool(words);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// What the independent reader prints of a side file; empty (and the test
// skipped by the caller) without python3.
std::string ReadIndependently(const std::string& kind, const std::filesystem::path& file) {
  // The single quotes keep a path with spaces in one piece for the shell.
  test::CommandResult result = test::RunCommand("python3 '" + test::SourcePath("tests/tools/side_file_reader.py").string() +
                                                "' " + kind + " '" + file.string() + "'");
  EXPECT_EQ(result.exitCode, 0);
  return result.output;
}

TEST(SideFileCommands, AnnotationsOfABook) {
  test::TempDir dir;
  const std::string book = (dir / "B.pdb").string();
  WriteBook(dir / "B.pdb");
  EXPECT_EQ(Output({"annotations", "attach", book, "0x11223344"}), "kept\n");
  // The bookmarks go in out of order. The listing puts those whose fourth number is 0 first, there
  // by the third number (100, 150, 500), and the others after them by the fourth (3, 7), so second
  // b comes before second a.
  Output({"annotations", "add", book, "500", "520", "500", "0", "32", "2", "note at 500"});
  Output({"annotations", "add", book, "100", "200", "100", "0", "15", "4"});
  Output({"annotations", "add", book, "100", "100", "150", "0", "0", "1", "mark"});
  Output({"annotations", "add", book, "0", "0", "0", "7", "0", "64", "second a"});
  // The id fits a count of records: one to begin with, four earlier bookmarks and three notes take
  // 0 to 7, so this one is 8. With its own note the file reaches 1 + 5 + 4 = 10, the count checked
  // below.
  EXPECT_EQ(Output({"annotations", "add", book, "900", "900", "900", "3", "0", "65", "second b"}), "id=8\n");
  const std::string listed =
      "1 100 200 100 0 15 4 -\n"
      "1 100 100 150 0 0 1 mark\n"
      "1 500 520 500 0 32 2 note at 500\n"
      "2 900 900 900 3 0 65 second b\n"
      "2 0 0 0 7 0 64 second a\n";
  EXPECT_EQ(Output({"annotations", "list", book}), listed);
  if (test::HostProgramExists("python3")) {
    EXPECT_EQ(ReadIndependently("annotations", dir / "B.vrp"), listed);
  }
  EXPECT_EQ(FirstLine(Output({"pdb-dump", (dir / "B.vrp").string()})),
            "name=A very long database name 1_PAR type=BPAR creator=XELO count=10");
  // The bytes of 0x11223344 in reverse order still match; a value that differs otherwise empties
  // the side file.
  EXPECT_EQ(Output({"annotations", "attach", book, "0x44332211"}), "kept\n");
  EXPECT_EQ(Output({"annotations", "attach", book, "0x01020304"}), "reset\n");
  EXPECT_EQ(Output({"annotations", "list", book}), "");
  EXPECT_EQ(RunTool({"annotations", "add", book, "1", "2"}).exitCode, 2);
}

// A refused command changes nothing: a note past its cap adds no bookmark
// to a side file, and makes none where there was none; refused so or for
// its arguments, it keeps no copy of a damaged one either.
TEST(SideFileCommands, ARefusedAddChangesNothing) {
  test::TempDir dir;
  const std::string book = (dir / "B.pdb").string();
  WriteBook(dir / "B.pdb");
  WriteBook(dir / "N.pdb");
  WriteBook(dir / "D.pdb");
  Output({"annotations", "add", book, "1", "2", "1", "0", "0", "2", "kept"});
  const std::vector<uint8_t> before = test::ReadFileBytes(dir / "B.vrp");
  const std::vector<uint8_t> damaged = test::DamagedNotes("changed-tag");
  test::WriteFileBytes(dir / "D.vrp", damaged);
  const std::string tooLong(40000, 'n');
  // The three books have a good side file, none, and a damaged one.
  for (const std::string& target : {book, (dir / "N.pdb").string(), (dir / "D.pdb").string()}) {
    const ToolResult refused = RunTool({"annotations", "add", target, "5", "6", "5", "0", "0", "2", tooLong});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "nubrio-tool: the bookmark cannot be added\n");
  }
  // Each list holds a subcommand and its arguments; the book's path is put between them below.
  for (const std::vector<std::string>& misread :
       {std::vector<std::string>{"add", "5", "6"}, {"add", "5", "6", "5", "0", "0", "x"}, {"attach", "x"}}) {
    std::vector<std::string> words = {"annotations", misread[0], (dir / "D.pdb").string()};
    words.insert(words.end(), misread.begin() + 1, misread.end());
    EXPECT_EQ(RunTool(words).exitCode, 2);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "B.vrp"), before);
  EXPECT_EQ(Output({"annotations", "list", book}), "1 1 2 1 0 0 2 kept\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "N.vrp"));
  EXPECT_EQ(test::ReadFileBytes(dir / "D.vrp"), damaged);
  EXPECT_FALSE(std::filesystem::exists(dir / "D.vrp.damaged"));
}

// Listing shows an older side file as it is; it stays as it was.
TEST(SideFileCommands, OlderSideFileIsListedAsItIs) {
  test::TempDir dir;
  // No O.pdb is written: the command finds the side file from the book's path alone.
  test::WriteFileBytes(dir / "O.vrp", test::StandardSideFile("old-header"));
  EXPECT_EQ(Output({"annotations", "list", (dir / "O.pdb").string()}), "1 10 20 10 0 0 1 -\n");
  EXPECT_EQ(test::ReadFileBytes(dir / "O.vrp"), test::StandardSideFile("old-header"));
  if (test::HostProgramExists("python3")) {
    EXPECT_EQ(ReadIndependently("annotations", dir / "O.vrp"), "1 10 20 10 0 0 1 -\n");
  }
}

// A command that changes the side file sets a damaged one aside and starts
// afresh; one that lists it leaves it alone.
TEST(SideFileCommands, DamagedSideFileIsKeptBesideAFreshOne) {
  test::TempDir dir;
  std::vector<uint8_t> text = test::StandardSideFile("no-database");
  ASSERT_EQ(text.size(), 40u);
  test::WriteFileBytes(dir / "C.vrp", text);
  ToolResult listed = RunTool({"annotations", "list", (dir / "C.pdb").string()});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_EQ(listed.err, "nubrio-tool: " + (dir / "C.vrp").string() + " is no side file the reader can read as it is\n");
  EXPECT_EQ(test::ReadFileBytes(dir / "C.vrp"), text);
  ToolResult added = RunTool({"annotations", "add", (dir / "C.pdb").string(), "1", "2", "1", "0", "0", "0"});
  EXPECT_EQ(added.exitCode, 0);
  EXPECT_EQ(added.err, "damaged side file kept as " + (dir / "C.vrp.damaged").string() + "\n");
  EXPECT_EQ(test::ReadFileBytes(dir / "C.vrp.damaged"), text);
  // One record to begin with and one for the bookmark, which has no note, make 2.
  EXPECT_EQ(FirstLine(Output({"pdb-dump", (dir / "C.vrp").string()})), "name= type=BPAR creator=XELO count=2");
  EXPECT_EQ(Output({"annotations", "list", (dir / "C.pdb").string()}), "1 1 2 1 0 0 0 -\n");
}

// Every line of a dump as offset=value, in the header's order.
std::string ConfigDumpOfCreationTable() {
  std::string dump =
      "0=0\n4=0\n8=4294967295\n12=65002\n16=255,255,255\n20=0,0,0\n24=0,85,170\n28=0\n29=1\n30=0\n31=0\n32=-\n36=-\n"
      "40=4294967295\n44=4294967295\n48=4294967295\n52=-\n56=4294967295\n60=1\n64=-\n68=0\n69=1\n70=0\n71=0\n"
      "72=255,255,0\n76=255,0,0\n80=0\n84=0\n88=0\n92=0\n96=2099279\n100=-\n104=0\n";
  // Four slots of 36 bytes, at 108, 144, 180 and 216, each dump as 72 hex zeros; 216 + 36 = 252 is
  // where the next part begins.
  for (int slot = 108; slot <= 216; slot += 36) {
    dump += std::to_string(slot) + "=" + std::string(72, '0') + "\n";
  }
  dump +=
      "252=-\n256=1\n257=1\n258=1\n259=255,255,255,255\n263=1\n264=15\n268=1\n272=1\n276=0\n280=0\n"
      "284=255,255,255,255,255,255,255,255\n292=0\n296=0\n300=0\n304=0\n308=1\n";
  return dump;
}

// The settings command makes and upgrades the file; the dump shows it.
TEST(SideFileCommands, ConfigDumpOfANewAndAnOlderFile) {
  test::TempDir dir;
  const std::string fresh = ConfigDumpOfCreationTable();
  (void)Output({"settings", (dir / "new.vrp").string()});
  EXPECT_EQ(Output({"config", "dump", (dir / "new.vrp").string()}), fresh);
  test::WriteFileBytes(dir / "old.vrp", test::StandardSideFile("config-256"));
  (void)Output({"settings", (dir / "old.vrp").string()});
  std::string expected = fresh;
  // The upgraded file differs from a new one in two values and its categories. The lengths 10 and
  // 4 must match the texts sought, and if the table above changes so that find fails, replace
  // throws.
  expected.replace(expected.find("96=2099279"), 10, "96=2097153");
  expected.replace(expected.find("32=-"), 4, "32=\"Serif\"");
  expected += "category=\"Fiction\"\ncategory=\"Travel\"\n";
  EXPECT_EQ(Output({"config", "dump", (dir / "old.vrp").string()}), expected);
  if (test::HostProgramExists("python3")) {
    EXPECT_EQ(ReadIndependently("config", dir / "new.vrp"), fresh);
    EXPECT_EQ(ReadIndependently("config", dir / "old.vrp"), expected);
  }
}

TEST(SideFileCommands, SettingsAreSavedAndLoadedAgain) {
  test::TempDir dir;
  const std::string file = (dir / "s.vrp").string();
  EXPECT_EQ(Output({"settings", file, "key1=4", "key2=3", "fullscreen=1", "view=6,2,0"}),
            "keys=65535,4,3,65535,65535,65535,65535,65535,65535,65535,65535,65535\nfullscreen=1\nview=6,2,0\n");
  std::string dump = Output({"config", "dump", file});
  // The line ends on both sides make a whole line match, so 30=1 is not found inside 130=1 or
  // 30=10.
  for (const char* line : {"\n259=255,2,255,255\n", "\n30=1\n", "\n296=458749\n"}) {
    EXPECT_NE(dump.find(line), std::string::npos) << line;
  }
  if (test::HostProgramExists("python3")) {
    EXPECT_EQ(ReadIndependently("config", dir / "s.vrp"), dump);
  }
  // Not every setting comes back in a new run. key1=4 is stored as the 2 at offset 259 and reads
  // as 4 again; key2=3 leaves its byte at 255 and reads as 65535; fullscreen prints 0; the view
  // returns as set.
  EXPECT_EQ(Output({"settings", file}),
            "keys=65535,4,65535,65535,65535,65535,65535,65535,65535,65535,65535,65535\nfullscreen=0\nview=6,2,0\n");
  EXPECT_EQ(RunTool({"settings", file, "colour=red"}).exitCode, 2);
}

TEST(SideFileCommands, VersionAndLanguageNames) {
  EXPECT_EQ(Output({"version"}), "5.2 build 563(WinCE)\n");
  // A Windows language id holds the language in its low 10 bits and the sublanguage above them.
  // These three share 0x0C, French, yet 0x1C0C gives neutral, so the sublanguage counts too.
  EXPECT_EQ(Output({"language-name", "0x040C", "0x1C0C", "0x000C"}), "fr\nneutral\nfr\n");
  EXPECT_EQ(RunTool({"language-name", "fr"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
