/*
 * Checks the anchors that name the SQL result page and the index page, in both directions. Two
 * table tests give hand-written anchors to the parsers and compare the fields even when an anchor
 * is refused, because a refused one can still leave values behind. The writer tests pin the exact
 * text and parse it again, so separators, escapes and field order must change in writer and parser
 * together.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "pages/wordsearch/SpecialPageNames.h"

namespace nubrio {
namespace {

StringSlice Text(std::u16string_view units) { return StringSlice(units); }

// Number, flag and query end at the next '&', while the name runs to the end and so keeps its own:
// "My & set". A longer word such as "vrpsqlx" is accepted bare but refused once fields follow it.
TEST(SqlPageName, FieldsAndTheirFallbacks) {
  struct Case {
    std::u16string_view anchor;
    bool result;
    std::uint32_t number;
    bool flag;
    std::u16string_view query;
    std::u16string_view name;
  };
  // The caller's values going in: number 7, flag true.
  const Case cases[] = {
      {u"vrpsql", true, 7, true, u"", u""},
      {u"vrpsqlx", true, 7, true, u"", u""},
      {u"vrpsqlx&1&1&q", false, 7, true, u"", u""},
      {u"vrpsq", false, 7, true, u"", u""},
      {u"vrpsql&5&1&a%20b&My & set", true, 5, true, u"a b", u"My & set"},
      {u"vrpsql&5&0&q", true, 5, false, u"q", u""},
      {u"vrpsql&5", true, 5, true, u"", u""},
      {u"vrpsql&x&y&q", true, 7, true, u"q", u""},
      {u"vrpsql&4294967295&2&", true, 4294967295u, true, u"", u""},
      // Beyond 32 bits a number does not parse, rather than wrap.
      {u"vrpsql&4294967296&0&q", true, 7, false, u"q", u""},
      {u"vrpsql&-1&+1&q", true, 7, true, u"q", u""},
      // An escape that does not decode leaves the query as written.
      {u"vrpsql&0&0&a%zz", true, 0, false, u"a%zz", u""},
      {u"vrpsql&0&0&&", true, 0, false, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.anchor.begin(), c.anchor.end()));
    SqlPageName name;
    name.iconNumber = 7;
    name.iconFlag = true;
    // Old texts go in so that a row expecting an empty query or name proves the parser cleared it,
    // even where it returns false; number and flag keep the caller's values instead.
    name.query = Text(u"old");
    name.recordSetName = Text(u"old");
    EXPECT_EQ(ParseSqlPageName(Text(c.anchor), name), c.result);
    EXPECT_EQ(name.iconNumber, c.number);
    EXPECT_EQ(name.iconFlag, c.flag);
    EXPECT_EQ(name.query.View(), c.query);
    EXPECT_EQ(name.recordSetName.View(), c.name);
  }
}

// Numbers are taken in order as table, second table, its ordinal and entry. A second table without
// an ordinal is refused, yet 12 and 3 stay in the result. A bare page name is accepted, but fields
// without a table number are not.
TEST(IndexPageName, FieldsNamesAndTheSecondTable) {
  constexpr std::uint32_t kNone = kNoPageNumber;
  struct Case {
    std::u16string_view anchor;
    bool result;
    std::uint32_t a, b, c, d;
    std::u16string_view name;
    bool ideo;
  };
  const Case cases[] = {
      {u"vrpindex", true, kNone, kNone, kNone, kNone, u"", false},
      {u"vrpideo", true, kNone, kNone, kNone, kNone, u"", true},
      {u"vrpindex&12&x", true, 12, kNone, kNone, kNone, u"x", false},
      {u"vrpindex&12&3", false, 12, 3, kNone, kNone, u"", false},
      {u"vrpindex&words", false, kNone, kNone, kNone, kNone, u"words", false},
      {u"vrpindex&12&3&4&5", true, 12, 3, 4, 5, u"", false},
      {u"vrpideo&12&3&4&5&rs", true, 12, 3, 4, 5, u"rs", true},
      // The sixth field runs to the end, so a name there keeps its '&'.
      {u"vrpindex&1&2&3&4&a&b", true, 1, 2, 3, 4, u"a&b", false},
      // Of several fields that are no numbers, the first names the set.
      {u"vrpindex&1&p&q", true, 1, kNone, kNone, kNone, u"p", false},
      {u"vrpindexx&1", false, kNone, kNone, kNone, kNone, u"", false},
      {u"vrpide&1", false, kNone, kNone, kNone, kNone, u"", false},
      {u"vrpindex&99999999999", false, kNone, kNone, kNone, kNone, u"99999999999", false},
      {u"vrpindex&", false, kNone, kNone, kNone, kNone, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.anchor.begin(), c.anchor.end()));
    IndexPageName name;
    EXPECT_EQ(ParseIndexPageName(Text(c.anchor), name), c.result);
    EXPECT_EQ(name.tableId, c.a);
    EXPECT_EQ(name.secondTableId, c.b);
    EXPECT_EQ(name.secondOrdinal, c.c);
    EXPECT_EQ(name.entryOrdinal, c.d);
    EXPECT_EQ(name.recordSetName.View(), c.name);
    EXPECT_EQ(name.ideographic, c.ideo);
  }
}

// In the query an '&' would end the field, so it is written escaped, and its own '%' becomes %25
// to survive the decoding. The name is last and needs no escape.
TEST(PageNameWriters, WrittenAnchorsReadBack) {
  SqlPageName sql;
  sql.iconNumber = 224;
  sql.iconFlag = true;
  sql.query = Text(u"SELECT * FROM '$tableid=5' AS tab WHERE tab LIKE 'ab%'");
  sql.recordSetName = Text(u"My & set");
  StringSlice anchor;
  ASSERT_TRUE(WriteSqlPageName(sql, anchor));
  EXPECT_EQ(anchor.View(),
            u"vrpsql&224&1&SELECT%20*%20FROM%20'%24tableid%3D5'%20AS%20tab%20WHERE%20tab%20LIKE%20'ab%25'&My & set");
  SqlPageName read;
  ASSERT_TRUE(ParseSqlPageName(anchor, read));
  EXPECT_EQ(read.iconNumber, 224u);
  EXPECT_TRUE(read.iconFlag);
  EXPECT_EQ(read.query.View(), sql.query.View());
  EXPECT_EQ(read.recordSetName.View(), sql.recordSetName.View());

  IndexPageName index;
  index.tableId = 12;
  index.secondTableId = 14;
  // Zero is a real ordinal and has to be written: without it the 9 would be read as the ordinal.
  index.secondOrdinal = 0;
  index.entryOrdinal = 9;
  index.recordSetName = Text(u"rs");
  ASSERT_TRUE(WriteIndexPageName(index, anchor));
  EXPECT_EQ(anchor.View(), u"vrpindex&12&14&0&9&rs");
  // With no second table the entry 9 is dropped too, since numbers are known by their position
  // alone: "vrpideo&12&9" would make 9 the second table.
  index.secondTableId = kNoPageNumber;
  index.ideographic = true;
  ASSERT_TRUE(WriteIndexPageName(index, anchor));
  EXPECT_EQ(anchor.View(), u"vrpideo&12&rs");
  IndexPageName back;
  ASSERT_TRUE(ParseIndexPageName(anchor, back));
  EXPECT_EQ(back.tableId, 12u);
  EXPECT_EQ(back.entryOrdinal, kNoPageNumber);
  EXPECT_TRUE(back.ideographic);
  EXPECT_EQ(back.recordSetName.View(), u"rs");
}

// Whatever the second table's ordinal, the anchor written reads back to
// the same tables; an unknown one stands as the low byte the page reads.
TEST(PageNameWriters, SecondTableOrdinalsReadBack) {
  struct Case {
    std::uint32_t ordinal;
    std::uint32_t entry;
    std::u16string_view anchor;
    // 255 is written for kNoPageNumber and reads back as kUnknownSecondOrdinal; other ordinals
    // come back whole, even 70000, which does not fit a byte.
    std::uint32_t readOrdinal;
  };
  const Case cases[] = {
      {kNoPageNumber, kNoPageNumber, u"vrpindex&12&14&255", kUnknownSecondOrdinal},
      {kNoPageNumber, 9, u"vrpindex&12&14&255&9", kUnknownSecondOrdinal},
      {0, kNoPageNumber, u"vrpindex&12&14&0", 0},
      {70000, 9, u"vrpindex&12&14&70000&9", 70000},
  };
  for (const Case& c : cases) {
    IndexPageName index;
    index.tableId = 12;
    index.secondTableId = 14;
    index.secondOrdinal = c.ordinal;
    index.entryOrdinal = c.entry;
    StringSlice anchor;
    ASSERT_TRUE(WriteIndexPageName(index, anchor));
    EXPECT_EQ(anchor.View(), c.anchor);
    IndexPageName back;
    ASSERT_TRUE(ParseIndexPageName(anchor, back)) << c.ordinal;
    EXPECT_EQ(back.tableId, 12u);
    EXPECT_EQ(back.secondTableId, 14u);
    EXPECT_EQ(back.secondOrdinal, c.readOrdinal);
    EXPECT_EQ(back.entryOrdinal, c.entry);
  }
}

}  // namespace
}  // namespace nubrio
