/*
 * Runs the page, script save and find commands on files in a temporary directory and compares exit
 * codes and printed text. File turns a short name into a path there, so the case tables can hold
 * bare names. The stored-program test chains commands: what script save prints is written to a
 * file that page then serves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/fixtures/gen/ServerPageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

class ServerPageCommands : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteServerPageFiles(m_dir.Path()); }
  std::string File(const char* name) const { return (m_dir.Path() / name).string(); }

  test::TempDir m_dir;
};

TEST_F(ServerPageCommands, TranslatesAPageIntoItsScriptAndLiterals) {
  const ToolResult result = RunTool({"page", "--translate", File("p1")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Response.Write (__litteralstr 0);\n"
            "Response.Write (__litteralstr 1);Response.Write ( x);Response.Write (__litteralstr 2);\n"
            "y = 1;\n"
            "literal 0 \"a\\nb\"\n"
            "literal 1 \"c\"\n"
            "literal 2 \"d\\n\"\n");
}

TEST_F(ServerPageCommands, ServesPagesAsTheReaderShowsThem) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
    const char* errors;
  };
  // Each query after the page name is served as a request of its own, and the requests of one run
  // share a session: v=hi%20there is sent only the first time, yet the second line still ends in
  // "hi there". In that second query %2B becomes + and the bare + a space, giving "x+y z". A
  // script error leaves the exit code at 0.
  const Case cases[] = {
      {{"rows", "n=3", "n=0"}, "<table><tr><td>0</td></tr><tr><td>1</td></tr><tr><td>2</td></tr></table>\n<table></table>\n", ""},
      {{"session", "set=1&v=hi%20there&a%20b=1", "a%20b=x%2By+z"},
       "1|set=1&v=hi%20there&a%20b=1|hi there\nx+y z|a%20b=x%2By+z|hi there\n", ""},
      {{"redirect"}, "step 2\n", ""},
      {{"end"}, "ab\n", ""},
      {{"error"},
       "one\ntwo\nthree\n><html><body></table>Some error happened while executing a script.<br/><b>Script</b>: "
       "page.asp\n",
       "script error 4 line 4: Error: Member Unknown: nosuch\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"page", File(c.args[0].c_str())};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << c.args[0];
    EXPECT_EQ(result.out, c.printed) << c.args[0];
    EXPECT_EQ(result.err, c.errors) << c.args[0];
  }
}

TEST_F(ServerPageCommands, RedirectsElsewhereAndFailures) {
  // The unnamed streams close at the end of their statements, so both pages are on disk before
  // RunTool reads them.
  std::ofstream(m_dir.Path() / "away") << "<%@Language=Javascript%><% Response.Redirect('../other.asp?x=1'); %>";
  std::ofstream(m_dir.Path() / "nodirective") << "<% x = 1; %>";
  ToolResult result = RunTool({"page", "--url", "shop/page.asp", File("away")});
  EXPECT_EQ(result.exitCode, 0);
  // The ../ is resolved against the --url path, which takes shop/ away.
  EXPECT_EQ(result.out, "redirect other.asp?x=1\n");
  result = RunTool({"page", File("nodirective")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "error 1\n");
  EXPECT_EQ(RunTool({"page"}).exitCode, 2);
  EXPECT_EQ(RunTool({"page", "--record-size", "0", "--stored", File("rows")}).exitCode, 2);
}

TEST_F(ServerPageCommands, ServesAStoredProgramCutIntoRecords) {
  std::ofstream(m_dir.Path() / "count.js") << "Response.Write('n=' + Request('n'));";
  const ToolResult saved = RunTool({"script", "save", File("count.js")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  std::ofstream(m_dir.Path() / "count.bin", std::ios::binary) << saved.out;
  const ToolResult result = RunTool({"page", "--stored", "--record-size", "7", File("count.bin"), "n=5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The script writes no line end; the tool adds one after the response.
  EXPECT_EQ(result.out, "n=5\n");
}

TEST_F(ServerPageCommands, FindsEveryHitForwardAndBack) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  // A hit prints as its start and the place after its end: 4 7 spans the three letters of cat.
  // Without --fold the hits at 13 and 31 are lost, as they differ in case; --word drops 13 and 21,
  // which sit inside longer words. --back reverses the order of the hits, not the pairs. In
  // find.html a span can exceed the text sought, as 10 to 17 does.
  const Case cases[] = {
      {{"--fold", "--word", "cat", "find.txt"}, "4 7\n31 34\ncount=2\n"},
      {{"--fold", "--word", "--back", "cat", "find.txt"}, "31 34\n4 7\ncount=2\n"},
      {{"--fold", "cat", "find.txt"}, "4 7\n13 16\n21 24\n31 34\ncount=4\n"},
      {{"--fold", "cat", "find.html"}, "10 17\ncount=1\n"},
      {{"& dog ran", "find.html"}, "18 33\ncount=1\n"},
      {{"--back", "--fold", "cat", "find.txt"}, "31 34\n21 24\n13 16\n4 7\ncount=4\n"},
      {{"cat", "find.txt"}, "4 7\n21 24\ncount=2\n"},
      {{"--word", "at", "find.html"}, "count=0\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find"};
    // The last word of a row is the file, which needs its directory put before it.
    args.insert(args.end(), c.args.begin(), c.args.end() - 1);
    args.push_back(File(c.args.back().c_str()));
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.printed) << c.args[c.args.size() - 2];
  }
  EXPECT_EQ(RunTool({"find", "cat"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
