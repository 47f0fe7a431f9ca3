/*
 * Checks how typed text becomes the command that opens a result page. One test finds where the
 * first wildcard stands, the next turns the text into a LIKE query, and the last packs query,
 * title, position, record-set name and options into a HostCommand. The texts are compared whole,
 * so a change of quoting or argument order shows.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "library/host/HostCommand.h"
#include "pages/wordsearch/WildcardQuery.h"
#include "reader/view/DocumentView.h"

namespace nubrio {
namespace {

// The count is the number of characters before the wildcard. '*', '?' and their full-width forms
// count as wildcards; the '_' and '%' of SQL do not.
TEST(WildcardQuery, FindsTheFirstOfFourWildcards) {
  struct Case {
    std::u16string_view text;
    bool found;
    std::uint32_t count;
  };
  const Case cases[] = {
      {u"abc", false, 0},        {u"", false, 0},          {u"ab*", true, 2},         {u"?x", true, 0},
      {u"ab\uFF1F", true, 2},    {u"abc\uFF0A*", true, 3}, {u"a_b%c", false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t count = 99;
    EXPECT_EQ(FindWildcard(StringSlice(c.text), count), c.found);
    if (c.found) {
      EXPECT_EQ(count, c.count);
    }
  }
}

// Quotes are doubled and control characters become '_', so "a\x1F\nb*" gives 'a__b%'. A stored
// query gets the condition appended, and table 3 is not used.
TEST(WildcardQuery, QueriesOfTypedTexts) {
  struct Case {
    std::u16string_view typed;
    std::u16string_view stored;
    std::u16string_view query;
  };
  const Case cases[] = {
      {u"ab*", u"", u"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'ab%'"},
      {u"it's*", u"", u"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'it''s%'"},
      {u"''?", u"", u"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE '''''_'"},
      {u"ab\uFF1F", u"", u"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'ab_'"},
      {u"a?", u"SELECT * FROM 'x'", u"SELECT * FROM 'x' AND orth LIKE 'a_'"},
      {u"ab\uFF0A\uFF1F", u"", u"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'ab%_'"},
      {u"a\x1F\nb*", u"", u"SELECT * FROM '$tableid=3' AS tab WHERE tab LIKE 'a__b%'"},
  };
  for (const Case& c : cases) {
    StringSlice query;
    ASSERT_TRUE(BuildWildcardQuery(StringSlice(c.typed), StringSlice(c.stored), 3, query));
    EXPECT_EQ(query.View(), c.query);
  }
}

TEST(WildcardQuery, TheCommandCarriesTheResultPagesArguments) {
  WildcardSearch search;
  search.hasTable = true;
  search.tableId = 3;
  search.typed = StringSlice(std::u16string_view(u"ab*"));
  HostCommand command;
  ASSERT_EQ(BuildWildcardCommand(search, command), WildcardOutcome::kCommand);
  EXPECT_EQ(command.GetMember(), 96u);
  EXPECT_EQ(command.GetObject(), 23u);
  ASSERT_EQ(command.Count(), 5u);
  EXPECT_EQ(command.At(1).text.View(), u"Findara list:");
  EXPECT_EQ(command.At(2).text.View(), u"4294967295");
  EXPECT_EQ(command.At(3).text.View(), u"");
  EXPECT_EQ(command.At(4).text.View(), u"256");

  // 0x0508 goes in and 1280, 0x0500, comes out: 0x0008 is dropped, while 0x0100 is there even
  // without options, as the 256 above shows.
  search.viewOptions = 0x0400 | 0x0008 | 0x0100;
  search.referencePosition = 120;
  search.recordSetName = StringSlice(std::u16string_view(u"rs"));
  ASSERT_EQ(BuildWildcardCommand(search, command), WildcardOutcome::kCommand);
  EXPECT_EQ(command.At(2).text.View(), u"120");
  EXPECT_EQ(command.At(3).text.View(), u"rs");
  EXPECT_EQ(command.At(4).text.View(), u"1280");

  search.typed = StringSlice(std::u16string_view(u"abc"));
  EXPECT_EQ(BuildWildcardCommand(search, command), WildcardOutcome::kNoWildcard);
  // With "abc" still typed both refusals apply, and the missing table wins.
  search.hasTable = false;
  EXPECT_EQ(BuildWildcardCommand(search, command), WildcardOutcome::kNoTable);
}

}  // namespace
}  // namespace nubrio
