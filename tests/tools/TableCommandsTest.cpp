/*
 * Drives nubrio-tool's table, selection and layout commands over small generated HTML pages and
 * compares the printed text with figures that can be worked out by hand. Most tests write a page
 * into a temporary root, run the tool in this process through RunTool and check whole output
 * lines. The expected geometry rests on the shared page and font arguments, so a change to those
 * shifts nearly all the numbers. The last two tests hand the judgement to outside programs, a
 * Python model and xmllint, and skip when these are not installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// The expected figures assume this page of 240 by 320 pixels and this font, which sets a character
// 8 pixels wide on a line of 16: "ghijkl" takes 48 and twenty lines fill a page.
const std::vector<std::string> kPage = {"--page", "240x320", "--font", "test:16"};

// Takes its list by value so that the page arguments can be appended to the caller's words; they
// come last, after the command, file and options.
std::vector<std::string> Words(std::vector<std::string> words) {
  words.insert(words.end(), kPage.begin(), kPage.end());
  return words;
}

// Numbers below ten get a leading zero, so for counts up to 99 a row is 21 bytes of markup with
// three characters of text. The byte offsets in the long table test depend on that.
std::string Rows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) {
    rows += "<tr><td>r" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "</td></tr>";
  }
  return rows;
}

// The newline added to the search pins the end of the line, so "cols=54" does not pass for
// "cols=54,38". The start is not pinned.
bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(TableCommands, ColumnsCellsAndAlignment) {
  test::TempDeviceRoot root;
  // With padding 2 and border 1 a cell adds 6 pixels each way: the widest text of column one gives
  // 6*8+6=54, of column two 4*8+6=38, and a row is 16+6=22 high. The table is 92 wide and centred
  // at (240-92)/2=74.
  const std::string cells = "<tr><td>ab</td><td>cdef</td></tr><tr><td>ghijkl</td><td>m</td></tr>";
  test::WriteFileText(root / "t1.html",
                      "<html><body><center><table border=1 cellpadding=2>" + cells + "</table></center></body></html>");
  test::WriteFileText(root / "t1w.html",
                      "<html><body><table border=1 cellpadding=2 width=200>" + cells + "</table></body></html>");
  test::WriteFileText(root / "t2.html",
                      "<html><body><table cellpadding=0><tr><td>aaa bbb ccc ddd</td><td>eeeee fffff ggggg hhhhh</td>"
                      "</tr></table></body></html>");
  const std::string t1 = RunTool(Words({"paginate", (root / "t1.html").string(), "--tables"})).out;
  for (const char* line : {"table x=74 y=0 w=92 h=44 cols=54,38", "cell 0,0 x=74 y=0 w=54 h=22 \"ab\"",
                           "cell 0,1 x=128 y=0 w=38 h=22 \"cdef\"", "cell 1,0 x=74 y=22 w=54 h=22 \"ghijkl\"",
                           "cell 1,1 x=128 y=22 w=38 h=22 \"m\""}) {
    EXPECT_TRUE(Has(t1, line)) << line << "\n" << t1;
  }
  // The asked width of 200 leaves 108 over the natural 92, shared equally: 54+54=108 and 38+54=92.
  EXPECT_TRUE(Has(RunTool(Words({"paginate", (root / "t1w.html").string(), "--tables"})).out,
                  "table x=0 y=0 w=200 h=44 cols=108,92"));
  // On one line the cells would need 120 and 184 pixels, more than the page's 240, so the columns
  // shrink to 93 and 147 and both texts wrap onto a second line, giving the height of 32.
  EXPECT_TRUE(Has(RunTool(Words({"paginate", (root / "t2.html").string(), "--tables"})).out,
                  "table x=0 y=0 w=240 h=32 cols=93,147"));
}

TEST(TableCommands, LongTableContinuesAtTheNextRow) {
  test::TempDeviceRoot root;
  const std::string text = "<html><body><table cellpadding=0>" + Rows(30) + "</table></body></html>";
  // Guards the offsets used below: 33 bytes before the rows, 30 rows of 21 bytes and 22 bytes
  // after them. Page 1 then ends at 33+20*21=453, where row 21 begins.
  ASSERT_EQ(text.size(), 685u);
  test::WriteFileText(root / "r30.html", text);
  const std::string forward = RunTool(Words({"paginate", (root / "r30.html").string(), "--tables"})).out;
  EXPECT_TRUE(Has(forward, "page 1 start 12 end 453 lines 20")) << forward;
  // The position of page 2 also marks the end of page 1's block, which the check on walking back
  // reuses.
  const std::size_t second = forward.find("page 2 start 453 end 685 lines 10\n");
  ASSERT_NE(second, std::string::npos) << forward;
  EXPECT_EQ(forward.substr(second).find("page 2 start 453 end 685 lines 10\ntable x=0 y=0 w=24 h=160 cols=24\n"
                                        "cell 0,0 x=0 y=0 w=24 h=16 \"r21\"\n"),
            0u);
  // Paging back from the last of two pages prints page 1 once more, and it must equal the block
  // printed on the way forward.
  const std::string both = RunTool(Words({"paginate", (root / "r30.html").string(), "--tables", "--back"})).out;
  EXPECT_EQ(both, forward + forward.substr(0, second));
}

TEST(TableCommands, WideTableScrollsThroughItsWindow) {
  test::TempDeviceRoot root;
  std::string rows;
  for (int i = 0; i < 4; ++i) {
    rows += "<tr><td>abcdefghijklmnop</td><td>qrstuvwxyzabcdef</td></tr>";
  }
  test::WriteFileText(root / "wide.html", "<html><body><table cellpadding=0>" + rows + "</table></body></html>");
  const std::string file = (root / "wide.html").string();
  // Two columns of 16 characters make 256 pixels, too wide for the page. The window gives up 18
  // pixels on either side, 240-36=204, so the table can scroll by at most 256-204=52.
  EXPECT_TRUE(Has(RunTool(Words({"paginate", file, "--tables"})).out,
                  "table x=0 y=0 w=256 h=64 cols=128,128 window=18,0,204,64 max=52,0"));
  const std::string out = (root / "out").string();
  // The window spans x 18 to 222, so 230 falls on the right control and 8, in the next check, on
  // the left one. The 12 in both links is the table's byte offset, just after "<html><body>".
  EXPECT_EQ(RunTool(Words({"render", file, "--pages", "1-1", "--out", out, "--tap", "230,30"})).out,
            "link kind=4 text=\"move_table(12,40)\"\n");
  EXPECT_EQ(RunTool(Words({"render", file, "--pages", "1-1", "--out", out, "--tap", "8,8"})).out,
            "link kind=4 text=\"move_table(12)\"\n");
  // Scrolling adds up and stops at the limit: 40, then 80 cut to 52, then no movement, which is
  // reported as moved=0.
  EXPECT_EQ(RunTool(Words({"render", file, "--pages", "1-1", "--out", out, "--scroll", "40,0", "--scroll", "40,0",
                           "--scroll", "40,0"}))
                .out,
            "scroll moved=1\ntable 12 offset=40,0 max=52,0 selected=0\n"
            "scroll moved=1\ntable 12 offset=52,0 max=52,0 selected=0\n"
            "scroll moved=0\ntable 12 offset=52,0 max=52,0 selected=0\n");
  // A link scrolled under the controls answers only inside the window.
  test::WriteFileText(root / "link.html",
                      "<html><body><table cellpadding=0><tr><td><a href=\"x.html\">abcdefghijklmnop</a></td>"
                      "<td>qrstuvwxyzabcdef</td></tr></table></body></html>");
  // At offset 52 the link's text reaches left past the window's edge at 18. The tap at x 10 must
  // therefore find the control, and the one at x 20 the link.
  EXPECT_EQ(RunTool(Words({"render", (root / "link.html").string(), "--pages", "1-1", "--out", out, "--scroll",
                           "52,0", "--tap", "10,4", "--tap", "20,4"}))
                .out,
            "scroll moved=1\ntable 12 offset=52,0 max=52,0 selected=0\nlink kind=4 text=\"move_table(12)\"\n"
            "link kind=1 text=\"x.html\"\n");
}

TEST(TableCommands, SelectionCopiesTheWordsBetweenTwoPoints) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "sel.html",
                      "<html><body><p lang=fr>alpha beta gamma<br>delta epsilon</p></body></html>");
  const std::string file = (root / "sel.html").string();
  // The text starts at byte 23, so "beta" begins at 29 and "delta" ends at 48. Point 50,8 is over
  // character 50/8=6, the b of "beta", and 20,30 lies inside "delta" on the second line; the range
  // grows to whole words. The line break is copied as CR LF here and as a space without the
  // option.
  EXPECT_EQ(RunTool(Words({"select", file, "--from", "50,8", "--to", "20,30", "--crlf"})).out,
            "range 29 48\ntext \"beta gamma\\r\\ndelta\"\nlang 0x040C\n");
  EXPECT_EQ(RunTool(Words({"select", file, "--from", "50,8", "--to", "20,30"})).out,
            "range 29 48\ntext \"beta gamma delta\"\nlang 0x040C\n");
  // Dragged back before the anchor, the range starts at the moving end.
  EXPECT_EQ(RunTool(Words({"select", file, "--from", "20,30", "--to", "50,8", "--lookup"})).out,
            "range 29 48\ntext \"beta gamma delta\"\nlang 0x040C\nlookup \"beta gamma delta\"\n");
  // A point in the margin left of a line takes its first word; below the
  // text there is none.
  EXPECT_EQ(RunTool(Words({"select", file, "--from", "0,30", "--to", "0,30"})).out,
            "range 43 48\ntext \"delta\"\nlang 0x040C\n");
  // One end without a word is enough to give no range, although the other end lies on "alpha".
  EXPECT_EQ(RunTool(Words({"select", file, "--from", "20,200", "--to", "20,8"})).out, "range none\n");
}

TEST(TableCommands, GroupSharesItsRectangle) {
  // Fixed sizes come off first, then the shares divide the rest: 300-100=200 in the ratio 1 to 2
  // gives 66, and the last child takes the remaining 134 so that no pixel is lost to rounding.
  EXPECT_EQ(RunTool({"group", "--rect", "0,0,240,300", "a:px:100", "b:share:1", "c:share:2"}).out,
            "a 0,0,240,100\nb 0,100,240,66\nc 0,166,240,134\n");
  EXPECT_EQ(RunTool({"group", "--rect", "0,0,200,100", "--horizontal", "a:pct:50", "b:pct:30"}).out,
            "a 0,0,100,100\nb 100,0,60,100\n");
  // Units are multiplied by the --unit value, 2*12=24, a fit takes its 30, and the share gets
  // 90-54=36.
  EXPECT_EQ(RunTool({"group", "--rect", "10,0,100,90", "--unit", "12", "a:unit:2", "b:fit:30", "c:share:1"}).out,
            "a 10,0,100,24\nb 10,24,100,30\nc 10,54,100,36\n");
  // Children asking for more than there is get what is left.
  EXPECT_EQ(RunTool({"group", "--rect", "0,0,100,100", "a:px:150", "b:share:1"}).out,
            "a 0,0,100,100\nb 0,100,100,0\n");
  EXPECT_EQ(RunTool({"group", "--rect", "0,0,100,100"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool

namespace nubrio::tool {
namespace {

// Single quotes keep spaces and shell signs in a path literal. The text itself must hold no single
// quote, which would end the quoting early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Column widths of generated tables (spans, fixed and percentage widths,
// padding, borders) as a model written from the grid's rules gives them.
TEST(TableCommands, ColumnsAgreeWithAModelOfTheGridRules) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  test::TempDeviceRoot root;
  // The -B option keeps Python from leaving bytecode files in the source tree. The script gets the
  // tool, a folder to work in and the number of tables, which has to agree with the count in the
  // summary checked below.
  const test::CommandResult model =
      test::RunCommand("python3 -B " + Quote(test::SourcePath("tests/layout/scripts/table_model.py").string()) + " " +
                       Quote(NUBRIO_BINARY_DIR "/tools/nubrio-tool") + " " + Quote(root.Path().string()) + " 200");
  EXPECT_EQ(model.exitCode, 0) << model.output;
  EXPECT_NE(model.output.find("200 tables, 0 differ"), std::string::npos) << model.output;
}

// A table cut across pages shows every cell once, in order, with the text
// xmllint's HTML parser finds in it.
TEST(TableCommands, CellsOfATableCutAcrossPagesReadAsXmllintReadsThem) {
  if (!test::HostProgramExists("python3") || !test::HostProgramExists("xmllint")) {
    GTEST_SKIP() << "python3 or xmllint is not installed";
  }
  test::TempDeviceRoot root;
  std::string rows;
  for (int i = 0; i < 60; ++i) {
    // The second column's first word grows from one to seven letters and starts again, so row
    // widths vary, and the entity checks that both readers decode it to a plain ampersand.
    rows += "<tr><td>row " + std::to_string(i) + " of the table</td><td>" + std::string(i % 7 + 1, 'w') +
            " words &amp; more</td></tr>\n";
  }
  const std::string file = (root / "long.html").string();
  test::WriteFileText(root / "long.html", "<html><body><p>before<table border=1 cellpadding=1>\n" + rows +
                                              "</table><p>after</body></html>");
  const test::CommandResult xmllint =
      test::RunCommand("python3 -B " + Quote(test::SourcePath("tests/layout/scripts/cell_texts.py").string()) + " " +
                       Quote(file));
  ASSERT_EQ(xmllint.exitCode, 0) << xmllint.output;
  const std::string pages = RunTool(Words({"paginate", file, "--tables"})).out;
  std::string cells;
  std::size_t at = 0;
  int pageCount = 0;
  // Here at rests on the newline before the line being read, so reading begins with the output's
  // second line. After the last newline the line is empty and at moves to the end, which stops the
  // loop.
  while ((at = pages.find('\n', at)) != std::string::npos) {
    const std::size_t next = pages.find('\n', at + 1);
    const std::string line = pages.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (line.rfind("cell ", 0) == 0) {
      const std::size_t quote = line.find('"');
      // Keeps what lies between the first quote and the closing one: in a line of 11 characters
      // with the quote at 7, the length is 11-7-2=2. The newline added matches the script's one
      // text a line.
      cells += line.substr(quote + 1, line.size() - quote - 2) + "\n";
    } else if (line.rfind("page ", 0) == 0) {
      ++pageCount;
    }
    at = next == std::string::npos ? pages.size() : next;
  }
  // Makes sure the table really was cut, since on a single page the comparison below would say
  // nothing about page breaks.
  EXPECT_GT(pageCount, 2);
  EXPECT_EQ(cells, xmllint.output);
}

}  // namespace
}  // namespace nubrio::tool
