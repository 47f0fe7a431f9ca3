/*
 * Checks two word search commands, one that reads page names and one that turns a wildcard pattern
 * into a query, by comparing their full output with tables of cases. No files are needed, as
 * arguments go straight to RunTool.
 */
#include <gtest/gtest.h>

#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(WordSearchCommands, PageNamesAsBothPagesReadThem) {
  struct Case {
    const char* anchor;
    const char* out;
  };
  // Both readers get every anchor, so a case shows one accepting and the other refusing, or both
  // refusing. In the first the last field keeps its own "&", while %20 in the query is decoded. In
  // the last, 3 is taken as a second number, which leaves no name, so the index reader refuses
  // although a and b are filled.
  const Case cases[] = {
      {"vrpsql&5&1&a%20b&My & set",
       "sql true number=5 flag=1 query=\"a b\" name=\"My & set\"\n"
       "index false a=none b=none c=none d=none name=\"\" ideo=0\n"},
      {"vrpindex&12&x",
       "sql false number=0 flag=0 query=\"\" name=\"\"\n"
       "index true a=12 b=none c=none d=none name=\"x\" ideo=0\n"},
      {"vrpindex&12&3",
       "sql false number=0 flag=0 query=\"\" name=\"\"\n"
       "index false a=12 b=3 c=none d=none name=\"\" ideo=0\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunTool({"pagename", c.anchor});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(WordSearchCommands, WildcardCommands) {
  struct Case {
    std::vector<std::string> words;
    const char* out;
  };
  // The star becomes % and the question mark _, also in their full-width forms, and a quote is
  // doubled to stay inside the SQL string. A stored query is extended with AND. Given options are
  // combined with 256, so 1024 prints as 1280. A word without wildcards gives "continue", and a
  // missing table "nothing"; both still exit with 0.
  const Case cases[] = {
      {{"wildcard", "it's*"},
       "sql_search query=\"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'it''s%'\" title=\"Findara list:\" "
       "start=4294967295 recordset=\"\" options=256\n"},
      {{"wildcard", "--stored", "SELECT * FROM 'x'", "a?"},
       "sql_search query=\"SELECT * FROM 'x' AND orth LIKE 'a_'\" title=\"Findara list:\" start=4294967295 "
       "recordset=\"\" options=256\n"},
      {{"wildcard", "--options", "1024", "--refpos", "120", "--recordset", "rs", "ab\xEF\xBC\x8A\xEF\xBC\x9F"},
       "sql_search query=\"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'ab%_'\" title=\"Findara list:\" "
       "start=120 recordset=\"rs\" options=1280\n"},
      {{"wildcard", "abc"}, "continue\n"},
      {{"wildcard", "--no-table", "ab*"}, "nothing\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunTool(c.words);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
  EXPECT_EQ(RunTool({"wildcard"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
