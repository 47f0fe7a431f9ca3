/*
 * Runs the tool's markup, flow and codec commands on small inputs and compares their whole output
 * with fixed text. Each test writes its sources into a temporary root, passes the words of a
 * command line to RunTool, and checks the output or the exit code. The expected item lists for two
 * sources are shared, so the same text must come from the raw file, from its resaved form and from
 * a book built by another program. Exit code 2 stands for a command line that is not accepted, 1
 * for one that is accepted but fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line + "\n";
  }
  return out;
}

// The leading numbers are offsets into the source, tags included: <html> takes 0 to 5, <body> 6 to
// 11, <p> 12 to 14, so "one" starts at 15. The second <p> at 18 closes the first, which gives the
// end and the new tag the same offset.
const std::string kParagraphs = Lines({"source markup", "0 tag HTML", "6 tag BODY", "12 tag P", "15 text \"one\"",
                                       "18 end P", "18 tag P", "21 text \"two\"", "24 end P", "24 end BODY",
                                       "31 end HTML", "38 end"});
// Plain text has no tags, so HTML and BODY are supplied at offset 0 without taking up source. The
// tab at 1 becomes blank text and a space, and each CR LF pair is one BR: the pairs at 3 and 5 put
// "c" at 7.
const std::string kPlain =
    Lines({"source plain", "0 tag HTML", "0 tag BODY", "0 text \"a\"", "1 text \"      \"", "2 space",
           "2 text \"b\"", "3 tag BR empty", "5 tag BR empty", "7 text \"c\"", "8 end BODY", "8 end HTML", "8 end"});

TEST(LayoutCommands, MarkupShowsTheItemStreamAlsoWhenResaved) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "p.html", "<html><body><p>one<p>two</body></html>");
  test::WriteFileText(root / "e.html", "<html><body>caf&eacute; AT&amp;T</body></html>");
  test::WriteFileText(root / "t.txt", "a\tb\r\n\r\nc");
  for (const char* resave : {"", "--resave"}) {
    std::vector<std::string> words = {"markup", (root / "p.html").string()};
    // The empty string stands for the run without the option; it must not be passed on, since it
    // would be an extra word on the command line.
    if (*resave != '\0') {
      words.push_back(resave);
    }
    ToolResult paragraphs = RunTool(words);
    EXPECT_EQ(paragraphs.exitCode, 0) << paragraphs.err;
    EXPECT_EQ(paragraphs.out, kParagraphs) << resave;
  }
  // Offsets count the source, not the decoded text: "caf&eacute;" is 11 characters long there, so
  // the space after it is at 23. The text is also split behind "&amp;", which is why "T" is an
  // item of its own at 31.
  EXPECT_EQ(RunTool({"markup", (root / "e.html").string()}).out,
            Lines({"source markup", "0 tag HTML", "6 tag BODY", "12 text \"café\"", "23 space", "24 text \"AT&\"",
                   "31 text \"T\"", "32 end BODY", "39 end HTML", "46 end"}));
  EXPECT_EQ(RunTool({"markup", (root / "t.txt").string()}).out, kPlain);
  EXPECT_EQ(RunTool({"markup", (root / "t.txt").string(), "--resave"}).out, kPlain);
  EXPECT_EQ(RunTool({"markup"}).exitCode, 2);
  EXPECT_EQ(RunTool({"markup", (root / "missing.html").string()}).exitCode, 1);
}

TEST(LayoutCommands, MarkupOfBooksMadeByAnIndependentTool) {
  if (!test::HostProgramExists("txt2pdbdoc")) {
    GTEST_SKIP() << "txt2pdbdoc is not installed";
  }
  test::TempDeviceRoot root;
  test::WriteFileText(root / "p.html", "<html><body><p>one<p>two</body></html>");
  test::WriteFileText(root / "t.txt", "a\tb\r\n\r\nc");
  // The name serves as file stem and as the title handed to txt2pdbdoc; its first letter picks the
  // extension and the expected list.
  for (const char* name : {"p", "t"}) {
    const std::string source = (root / (std::string(name) + (name[0] == 'p' ? ".html" : ".txt"))).string();
    const std::string book = (root / (std::string(name) + ".pdb")).string();
    ASSERT_EQ(test::RunCommand("txt2pdbdoc -b " + std::string(name) + " '" + source + "' '" + book + "'").exitCode, 0);
    EXPECT_EQ(RunTool({"markup", book}).out, name[0] == 'p' ? kParagraphs : kPlain);
    EXPECT_EQ(RunTool({"markup", book, "--resave"}).out, name[0] == 'p' ? kParagraphs : kPlain);
  }
}

TEST(LayoutCommands, FlowOfATextAtTheTestFace) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "f.html", "<html><body>a <b>bc</b><br>d</body></html>");
  ToolResult flow = RunTool({"flow", (root / "f.html").string(), "--font", "test:16"});
  EXPECT_EQ(flow.exitCode, 0) << flow.err;
  // Both the start and the end of <b> give a style item at the offset of the tag, 14 and 19. At
  // this face a space is 8 wide, and the closing break sits at 42, the length of the source.
  EXPECT_EQ(flow.out, Lines({"12 text \"a\"", "13 break space width=8", "14 style size=0 font=bold face=0",
                             "17 text \"bc\"", "19 style size=0 font=plain face=0", "23 break line hard",
                             "27 text \"d\"", "42 break end soft"}));
  // The width depends on the font, so the match stops before it.
  EXPECT_NE(RunTool({"flow", (root / "f.html").string(), "--font", "dejavu:12"}).out.find("13 break space "),
            std::string::npos);
  EXPECT_EQ(RunTool({"flow", (root / "f.html").string(), "--font", "test:0"}).exitCode, 2);
  EXPECT_EQ(RunTool({"flow", (root / "f.html").string()}).exitCode, 2);
}

TEST(LayoutCommands, Codecs) {
  // A malformed reference such as &#xG; stays as written, while the valid ones around it are
  // decoded.
  EXPECT_EQ(RunTool({"codec", "entities", "decode", "&#x1F600;&#xG;&#65;&hellip;"}).out, "😀&#xG;A…\n");
  EXPECT_EQ(RunTool({"codec", "url", "encode", "a b~é"}).out, "a%20b%7E%C3%A9\n");
  EXPECT_EQ(RunTool({"codec", "url", "decode", "a+b%41"}).out, "a bA\n");
  // An ampersand that already begins an entity is not escaped a second time.
  EXPECT_EQ(RunTool({"codec", "xml", "encode", "a<b &amp;"}).out, "a&lt;b &amp;\n");
  EXPECT_EQ(RunTool({"codec", "xml-attr", "encode", "\"<&>"}).out, "&quot;&lt;&amp;&gt;\n");
  EXPECT_EQ(RunTool({"codec", "script", "encode", "it's"}).out, "it\\'s\n");
  EXPECT_EQ(RunTool({"codec", "script", "decode", "a\\x"}).exitCode, 1);
  // é stays as it is, but the emoji becomes a decimal reference: 0x1F600 is 128512.
  EXPECT_EQ(RunTool({"codec", "entities", "encode", "é😀"}).out, "é&#128512;\n");
  // cp1252 has no left arrow, so it comes out as the two bytes of "<-", 3C 2D; the ellipsis has
  // its own byte, 85.
  EXPECT_EQ(RunTool({"codec", "cp1252", "decode", "&hellip;&larr;"}).out, "85 3C 2D\n");
  EXPECT_EQ(RunTool({"codec", "cp1252", "encode", "é"}).out, "E9\n");
  EXPECT_EQ(RunTool({"codec", "rot13", "encode", "x"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
