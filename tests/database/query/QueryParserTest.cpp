// The query language: which texts are syntax errors (19) or name unknown
// tables and columns (20), and the nodes the valid ones become.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/query/QueryBook.h"

namespace nubrio {
namespace {

// Joins the kinds in node order, which puts operands before their operator: "8 9 1" is two
// conditions and then the node that joins them. A query without a condition gives an empty text.
std::string Nodes(QueryResult& result) {
  std::string nodes;
  for (std::uint32_t i = 0; i < result.NodeCount(); ++i) {
    nodes += (i == 0 ? "" : " ") + std::to_string(static_cast<unsigned>(result.NodeKind(i)));
  }
  return nodes;
}

struct Case {
  std::u16string_view query;
  unsigned error;      // 0: valid
  const char* nodes;   // the valid query's node kinds
};

// The lists show that a negation does not stay as a node of its own. It is pushed into the
// conditions: like turns from 9 to 10, = from 15 to 16, and an or under not becomes the and, 1, of
// its negated parts, as in "10 16 1". A kind that the dictionary lacks leaves no link either: =
// gives 18 and <> gives 17. With __vrp_bwhere the last node is 2 when a condition stands before it
// and 3 when none does.
constexpr Case kCases[] = {
    {u"select * from words", 0, ""},
    {u"SELECT * FROM words WHERE orth LIKE 'a%'", 0, "9"},
    {u"select * from nowhere", 20, ""},
    {u"select * from words where orth < 'b'", 19, ""},
    {u"select * from words where orth <= 'b'", 19, ""},
    {u"select * from words where", 19, ""},
    {u"select * from 'x'", 19, ""},
    {u"select * from '$table=words' as w where orth = 'can'", 0, "15"},
    {u"select * from words where orth = 5", 19, ""},
    {u"select * from words where nothere = 'a'", 20, ""},
    {u"select * from words where orth <> 'can'", 0, "16"},
    {u"select * from words where kind is null", 0, "13"},
    {u"select * from words where kind is not null", 0, "14"},
    {u"select * from words where kind <> null", 19, ""},
    {u"select * from words where orth is null", 19, ""},
    {u"select * from words where not orth like 'a%'", 0, "10"},
    {u"select * from words where not orth anagram_of 'act'", 0, "12"},
    {u"select * from words where not (orth like 'a%' or orth = 'cat')", 0, "10 16 1"},
    {u"select * from words where not kind = 'animal' and orth like 'c%'", 0, "8 9 1"},
    {u"select * from words where kind = 'nokind'", 0, "18"},
    {u"select * from words where kind <> 'nokind'", 0, "17"},
    {u"select * from words where kind = ?", 0, "7"},
    {u"select * from words, kind as k where orth = k", 0, "5"},
    {u"select * from words where orth like 'a%' __vrp_bwhere kind = 'animal'", 0, "9 7 2"},
    {u"select * from words __vrp_bwhere orth like 'a%'", 0, "9 3"},
    {u"select * from words where orth like 'a%' and", 19, ""},
    {u"select * from words where orth like kind", 19, ""},
    {u"select * from words where kind like 'a%'", 19, ""},
    {u"select * from words where orth = 'can' orth = 'cat'", 19, ""},
    {u"select * from words where f(1)", 19, ""},
    {u"select * from words where orth = 'it''s'", 0, "15"},
    {u"select words from words", 19, ""},
};

TEST(QueryParser, TextsBecomeNodesOrTheirErrors) {
  test::QueryBook book;
  ASSERT_TRUE(book.Opened());
  for (const Case& c : kCases) {
    const std::string query(c.query.begin(), c.query.end());
    ScriptErrorCode error = ScriptErrorCode::kNone;
    RefPtr<QueryResult> result = book.Run(c.query, &error);
    EXPECT_EQ(static_cast<unsigned>(error), c.error) << query;
    // A failed query must leave no result at all, and a valid one must give a result even when it
    // can match nothing, as with 'nokind'.
    EXPECT_EQ(static_cast<bool>(result), c.error == 0) << query;
    if (result) {
      EXPECT_EQ(Nodes(*result), c.nodes) << query;
    }
  }
}

TEST(QueryParser, QuotesReachTheMatcherAsTheirValues) {
  // The doubled apostrophe becomes a backslash and an apostrophe, and a backslash of the text is
  // doubled so that it is not taken for such an escape.
  EXPECT_EQ(QueryParser::FixQuotes(u"where a = 'it''s' and b = 'x\\y'"), u"where a = 'it\\'s' and b = 'x\\\\y'");
  // A doubled apostrophe is one apostrophe of the key; no key holds it.
  test::QueryBook book;
  RefPtr<QueryResult> result = book.Run(u"select * from words where orth = 'ca''t'");
  ASSERT_TRUE(result);
  EXPECT_TRUE(test::Walk(*result).empty());
}

TEST(QueryParser, AQueryWithoutConditionWalksTheWholeIndex) {
  test::QueryBook book;
  RefPtr<QueryResult> result = book.Run(u"select * from words");
  ASSERT_TRUE(result);
  // The two can entries count separately, so the 19 lines have ordinals 0 to 18 and the backward
  // walk starts at 18.
  EXPECT_EQ(test::Walk(*result).size(), 19u);
  EXPECT_EQ(test::Walk(*result, true).front(), 18u);
}

// The part after __vrp_bwhere counts only while the scope flag is clear.
TEST(QueryParser, TheScopedPartCountsOnlyWithTheScopeOff) {
  test::QueryBook book;
  RefPtr<QueryResult> result = book.Run(u"select * from words where orth like 'c%' __vrp_bwhere kind = 'animal'");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->HasScopeNodes());
  // With the scope on only the like counts, giving cab to cot. With it off the kind must hold as
  // well, and cat, 9, is the one animal among them.
  EXPECT_EQ(test::Walk(*result), (std::vector<std::uint32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
  result->SetScope(false);
  EXPECT_EQ(test::Walk(*result), (std::vector<std::uint32_t>{9}));
  RefPtr<QueryResult> scoped = book.Run(u"select * from words __vrp_bwhere orth like 'z%'");
  ASSERT_TRUE(scoped);
  // No condition stands before the scoped part, so with the scope on the whole index matches.
  EXPECT_EQ(test::Walk(*scoped).size(), 19u);
  scoped->SetScope(false);
  EXPECT_EQ(test::Walk(*scoped), (std::vector<std::uint32_t>{18}));
}

TEST(QueryParser, KeysOfAnotherTableAndParameters) {
  test::QueryBook book;
  // No word is a kind's name.
  RefPtr<QueryResult> in = book.Run(u"select * from words, kind as k where orth = k");
  ASSERT_TRUE(in);
  EXPECT_TRUE(test::Walk(*in).empty());
  RefPtr<QueryResult> out = book.Run(u"select * from words, kind as k where orth <> k");
  ASSERT_TRUE(out);
  EXPECT_EQ(test::Walk(*out).size(), 19u);
  // A parameter matches nothing until bound, then the entry's list.
  RefPtr<QueryResult> parameter = book.Run(u"select * from words where kind = ?");
  ASSERT_TRUE(parameter);
  ASSERT_EQ(parameter->CountActiveTables(), 1u);
  QueryCursor cursor;
  EXPECT_TRUE(parameter->First(cursor).IsPastEnd());
  RefPtr<BookIndexTable> kinds = parameter->GetActiveTable(0);
  ASSERT_TRUE(kinds);
  IndexPosition thing;
  // The parameter is bound by a position in the table of kinds, not by a text, so the kind is
  // looked up there first. Its list has cab, car and cart.
  ASSERT_TRUE(kinds->FindKey(u"thing", thing, true));
  ASSERT_TRUE(parameter->ReadActiveTableEntry(0, thing, cursor));
  EXPECT_EQ(test::Walk(*parameter), (std::vector<std::uint32_t>{3, 7, 8}));
  // Clearing takes the parameter back to its unbound state, which gives no rows.
  EXPECT_TRUE(parameter->ClearActiveTableEntry(0, cursor));
  EXPECT_TRUE(test::Walk(*parameter).empty());
}

}  // namespace
}  // namespace nubrio
