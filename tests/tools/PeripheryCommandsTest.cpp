// head-meta, write-book, cart-book and logdb print what they are asked, as
// written character for character; Debian's Palm::PDB reads the books and
// logs they write, on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/gen/PeripheryFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Takes the bytes as they are, with no change of line ends, so that a file can be compared
// exactly.
std::string Read(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Whether Palm::PDB can be asked; ./test.sh installs it.
bool HasPalmPdb() { return test::HostProgramExists("perl") && std::system("perl -MPalm::PDB -e1 2>/dev/null") == 0; }

// What Palm::PDB reads of a database: "book" or "log" (see the script).
std::string ReadWithPalmPdb(const char* mode, const std::filesystem::path& file) {
  // The paths stand in single quotes for the shell. A failing script is reported here, but its
  // output is still returned, so the caller's comparison shows what it printed.
  test::CommandResult result = test::RunCommand("perl '" + test::SourcePath("tests/tools/pdb_check.pl").string() +
                                                "' " + mode + " '" + file.string() + "'");
  EXPECT_EQ(result.exitCode, 0);
  return result.output;
}

TEST(PeripheryCommands, HeadMetaPrintsTheHeadOfAFile) {
  test::TempDir dir;
  test::WriteFileText(dir / "head.html", test::HeadHtml());
  ToolResult result = RunTool({"head-meta", (dir / "head.html").string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The whole output is compared, so the order of the items counts too. Values that are absent
  // print as empty quotes, and numbers keep their sign.
  EXPECT_EQ(result.out,
            "title=\"A B\" language=0x0C0C items=4\n"
            "item name=\"toc\" value=\"Contents\" third=\"\" number=123\n"
            "item name=\"x\" value=\"Web\" third=\"x.htm\" number=-1\n"
            "item name=\"js\" value=\"Run\" third=\"go()\" number=-2\n"
            "item name=\"eBook Info\" value=\"eBook Info\" third=\"\" number=5\n");
}

TEST(PeripheryCommands, WriteBookWritesWhatReadersReadBack) {
  test::TempDir dir;
  // A {#1} becomes the eight-digit position of the mark {@1}. The text before the mark is 38 +
  // 4057 + 3 = 4098 bytes, hence filepos=00004098. The euro sign takes bytes 4095 to 4097, so it
  // straddles the end of the first 4096-byte record, which is what the 4057 is chosen for.
  const std::string in = "<html><body><a filepos={#1}>go</a>" + std::string(4057, 'a') + "\xE2\x82\xAC";
  test::WriteFileText(dir / "IN", in + "{@1}<p>end</p></body></html>");
  const std::string book = (dir / "b.pdb").string();
  ToolResult written =
      RunTool({"write-book", "--cp", "65001", "--title", "My list", "--id", "77", book, (dir / "IN").string()});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.out, "wrote " + book + " records=2 length=4122\n");

  const std::string dump = RunTool({"pdb-dump", book}).out;
  EXPECT_NE(dump.find("type=BOOK creator=XELO count=3\n"), std::string::npos) << dump;
  // Three entries and the gap put record 0 at 78 + 3 * 8 + 2 = 104. Record 1 has 4096 bytes of
  // text, the 2 bytes that complete the euro sign and 1 byte more, 4099 in all; record 2 has the
  // remaining 4122 - 4096 = 26 and 1 more.
  for (const char* size : {"\n0 off=104 size=231 ", "\n1 off=335 size=4099 ", "\n2 off=4434 size=27 "}) {
    EXPECT_NE(dump.find(size), std::string::npos) << size << " in\n" << dump;
  }
  std::string expected =
      "<html><body><a filepos=00004098>go</a>" + std::string(4057, 'a') + "\xE2\x82\xAC<p>end</p></body></html>";
  // The text must come back with the split euro sign once and whole: the 2 bytes carried along in
  // record 1 are not to be read twice.
  EXPECT_EQ(RunTool({"text", book}).out, expected);
  const std::string info = RunTool({"book-info", book}).out;
  for (const char* line : {"version=4\n", "compression=none\n", "record-size=4096\n", "code-page=65001\n", "kind=2\n",
                           "text-length=4122\n", "title=My list\n"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
  }
  // The key is the number given with --id; with no --language the language is 0.
  EXPECT_EQ(RunTool({"head-meta", book}).out, "title=\"My list\" language=0x0000 items=0\nformatter flag=0 key=77\n");
  if (HasPalmPdb()) {
    EXPECT_EQ(ReadWithPalmPdb("book", book),
              "type=BOOK creator=XELO count=3\n"
              "compression=1 length=4122 records=2 record-size=4096 magic=XELO header-length=208 type=2 "
              "code-page=65001 id=77 version=4 title=\"My list\" language=0 next=3\n"
              "record 0 size=231\nrecord 1 size=4099\nrecord 2 size=27\ntext:\n" +
                  expected);
  }

  // The same mark set twice is an error. The run names the book written above as its target, and
  // that book must be gone afterwards: a failed write leaves no older book behind that could pass
  // for the new one.
  test::WriteFileText(dir / "IN2", in + "{@1}{@1}</body></html>");
  ToolResult failed = RunTool({"write-book", "--cp", "65001", book, (dir / "IN2").string()});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, "error\n");
  EXPECT_FALSE(std::filesystem::exists(book));
}

// The other code pages, as Palm::PDB sees their records: 4096 bytes of
// text each, 16-bit units low byte first.
TEST(PeripheryCommands, WriteBookInEachCodePage) {
  test::TempDir dir;
  // The mark stands at 3 + 8 + 5000 = 5011, and the whole text has 5019 characters. The e with its
  // accent is two bytes in this input but counts as one character in both code pages.
  test::WriteFileText(dir / "IN", "<p>{#2}" + std::string(5000, 'x') + "{@2}caf\xC3\xA9</p>");
  for (const char* codePage : {"1252", "65002"}) {
    const std::string book = (dir / (std::string(codePage) + ".pdb")).string();
    ToolResult written = RunTool({"write-book", "--cp", codePage, "--language", "1036", book, (dir / "IN").string()});
    // In code page 1252 the 5019 bytes need 2 records, 4096 + 923. In 65002 a 4096-byte record
    // holds 2048 units, so they need 3: 2048 + 2048 + 923. The length and the filepos count units,
    // not bytes.
    EXPECT_EQ(written.out, "wrote " + book + " records=" + (codePage[0] == '1' ? "2" : "3") + " length=5019\n");
    EXPECT_EQ(RunTool({"text", book}).out, "<p>00005011" + std::string(5000, 'x') + "caf\xC3\xA9</p>");
    if (!HasPalmPdb()) continue;
    const std::string read = ReadWithPalmPdb("book", book);
    // The script prints the text last, after a line "text:", so everything from there on is the
    // book's own bytes.
    const std::string text = read.substr(read.find("text:\n") + 6);
    const std::string latin = "<p>00005011" + std::string(5000, 'x') + "caf\xE9</p>";
    if (codePage[0] == '1') {
      EXPECT_EQ(text, latin);
      EXPECT_NE(read.find("record 1 size=4096\nrecord 2 size=923\n"), std::string::npos) << read.substr(0, 300);
    } else {
      std::string units;
      // Each character here is below 0x100, so its 16-bit unit is the Latin-1 byte followed by a
      // zero.
      for (char c : latin) units += std::string{c, '\0'};
      EXPECT_EQ(text, units);
      EXPECT_NE(read.find("record-size=2048 "), std::string::npos);
      EXPECT_NE(read.find("language=1036 "), std::string::npos);
    }
  }
}

TEST(PeripheryCommands, CartBookListsItsItems) {
  test::TempDir dir;
  const std::string book = (dir / "cart.pdb").string();
  ToolResult written = RunTool({"cart-book", book, "Mine", "one", "t<wo>"});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  // Positions are counted in the finished text, after escaping: the head takes 51 bytes, the two
  // list items 36 and 44, the closing tag and the rule 9, which makes 140. The first paragraph is
  // 10 bytes long, so the second begins at 150.
  EXPECT_EQ(RunTool({"text", book}).out,
            "<html><body><h3>Mine</h3><p>Mine: 2 item(s)</p><ol>"
            "<li><a filepos=00000140>one</a></li><li><a filepos=00000150>t&lt;wo&gt;</a></li></ol><hr>"
            "<p>one</p><p>t&lt;wo&gt;</p></body></html>");
}

// The log through three runs of the tool, the third ended as a crash, then
// a fourth; and a file that is no log.
TEST(PeripheryCommands, LogdbKeepsTextsUsesAndForms) {
  test::TempDir dir;
  const std::string log = (dir / "L").string();
  // The second "a" adds nothing, and the texts come out sorted whatever the order they were added
  // in. Suggest trims blanks and line ends, so both calls count as uses of the one text "ab".
  EXPECT_EQ(RunTool({"logdb", log, "add", "b", "add", "a", "add", "ab", "add", "a", "suggest", "  ab \r\n", "suggest",
                     "ab", "dump"})
                .out,
            "0 text form=0,0 \"a\"\n1 text form=0,0 \"ab\"\n2 text form=0,0 \"b\"\n3 use \"ab\" text=1 count=2\n");
  // Two forms under the same name and numbers are kept side by side, told apart by their seq.
  ToolResult forms = RunTool({"logdb",  log,     "form", "act", "1", "0", "pair", "q=x", "pair",   "n=\xC3\xA9",
                              "commit", "close", "form", "act", "1", "0", "pair", "z=1", "commit", "close"});
  EXPECT_EQ(forms.exitCode, 0) << forms.err;
  // This run is a process of its own, ended by its exit word with status 3 before any commit. Its
  // pair "lost=1" must not show in the dump below.
  test::CommandResult crashed =
      test::RunCommand("tools/nubrio-tool logdb '" + log + "' form act 1 0 pair lost=1 exit; echo \" status $?\"");
  EXPECT_EQ(crashed.output, " status 3\n");
  // Numbers are places in the sorted log, not lasting ids: the new "0" moves "ab" from 1 to 2, and
  // the use that points at it follows. Texts sort by their form numbers first, so "act" with 1,0
  // comes after "b" with 0,0.
  const std::string dump =
      "0 text form=0,0 \"0\"\n1 text form=0,0 \"a\"\n2 text form=0,0 \"ab\"\n3 text form=0,0 \"b\"\n"
      "4 text form=1,0 \"act\"\n5 use \"ab\" text=2 count=2\n6 form text=4 seq=0 size=40 \"q=x\" \"n=\xC3\xA9\"\n"
      "7 form text=4 seq=1 size=30 \"z=1\"\n";
  EXPECT_EQ(RunTool({"logdb", log, "add", "0", "dump"}).out, dump);
  if (HasPalmPdb()) {
    EXPECT_EQ(ReadWithPalmPdb("log", dir / "L"), "type=LogF creator=XELO count=8\n" + dump);
  }

  // A file that cannot be read as a log is moved aside, not overwritten, and the run goes on with
  // an empty log.
  const std::string damaged = (dir / "M").string();
  test::WriteFileText(dir / "M", "not a log");
  ToolResult reopened = RunTool({"logdb", damaged, "add", "x", "dump"});
  EXPECT_EQ(reopened.out, "0 text form=0,0 \"x\"\n");
  EXPECT_EQ(reopened.err, "log: damaged file kept as " + damaged + ".bad\n");
  EXPECT_EQ(Read(dir / "M.bad"), "not a log");
}

}  // namespace
}  // namespace nubrio::tool
