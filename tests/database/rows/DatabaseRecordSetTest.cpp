/*
 * Drives DatabaseRecordSet directly from C++, without a script heap, over small tables built anew
 * for each test. WordList makes a database with two tables and a record set over the first, and
 * rows are added through that record set's table. Some calls move the record set's own position,
 * while others answer for a position passed in and can be checked apart from it. The tests cover
 * walking past deleted rows, reading word-list columns, naming tables, random moves and finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/rows/DatabaseRecordSet.h"

namespace nubrio {
namespace {

// The marks as plain numbers, so that a walk can list the mark it stopped at after its rows.
constexpr uint32_t kBof = RowPosition::kBeforeStart;
constexpr uint32_t kEof = RowPosition::kAtEnd;

// A word list as the word-list pages keep it: orth, dict, icon,
// formatted, ent, shortid.
struct WordList {
  WordList() {
    database.Adopt(new Database);
    EXPECT_EQ(database->CreateTable(StringSlice(u"wl_en")), 0);
    EXPECT_EQ(database->CreateTable(StringSlice(u"other")), 1);
    DatabaseTable& table = *database->GetTable(0);
    // The order here fixes the column numbers used by Add: orth is 0, icon 2, formatted 3 and
    // shortid 5. Types 0 and 6 take strings, types 2 and 5 numbers.
    const std::pair<const char16_t*, uint32_t> columns[] = {{u"orth", 0},      {u"dict", 6}, {u"icon", 5},
                                                            {u"formatted", 0}, {u"ent", 2},  {u"shortid", 0}};
    for (const auto& [name, type] : columns) {
      EXPECT_NE(table.AddField(StringSlice(name), type), -1);
    }
    recordSet.Adopt(new DatabaseRecordSet(*database, 0));
  }

  // A negative icon or the text "-" leaves that column unset. An empty text is stored as such,
  // which lets the tests tell an unset column from an empty one.
  uint32_t Add(std::u16string_view orth, int icon, std::u16string_view formatted,
               std::u16string_view shortid) {
    DatabaseTable& table = recordSet->GetTable();
    const uint32_t row = table.AddNew();
    EXPECT_TRUE(table.SetString(row, 0, orth));
    if (icon >= 0) {
      EXPECT_TRUE(table.SetNumber(row, 2, static_cast<uint32_t>(icon)));
    }
    if (formatted != u"-") {
      EXPECT_TRUE(table.SetString(row, 3, formatted));
    }
    if (shortid != u"-") {
      EXPECT_TRUE(table.SetString(row, 5, shortid));
    }
    return row;
  }

  RefPtr<Database> database;
  RefPtr<DatabaseRecordSet> recordSet;
};

// Starts at the mark outside the rows and feeds each position back in, so the source's own
// position plays no part. The mark that ends the walk is the last entry, even for an empty table.
std::vector<uint32_t> Walk(TableSource& source, bool backward) {
  std::vector<uint32_t> rows;
  RowPosition position = backward ? RowPosition::AtEnd() : RowPosition::BeforeStart();
  for (;;) {
    position = backward ? source.Previous(position) : source.Next(position);
    if (!position.IsRow()) {
      rows.push_back(position.Get());
      return rows;
    }
    rows.push_back(position.Get());
  }
}

TEST(DatabaseRecordSet, WalksLiveRowsBetweenTheMarks) {
  WordList list;
  DatabaseRecordSet& rs = *list.recordSet;
  EXPECT_EQ(Walk(rs, false), (std::vector<uint32_t>{kEof}));
  EXPECT_EQ(Walk(rs, true), (std::vector<uint32_t>{kBof}));
  EXPECT_TRUE(rs.IsBof());
  EXPECT_TRUE(rs.IsEof()) << "before the first row is also past the rows";
  for (int i = 0; i < 5; ++i) {
    (void)list.Add(u"w", -1, u"-", u"-");
  }
  // Deleting does not renumber: of rows 0 to 4, rows 1, 2 and 4 stay under their old numbers.
  rs.GetTable().DeleteRow(0);
  rs.GetTable().DeleteRow(3);
  EXPECT_EQ(Walk(rs, false), (std::vector<uint32_t>{1, 2, 4, kEof}));
  EXPECT_EQ(Walk(rs, true), (std::vector<uint32_t>{4, 2, 1, kBof}));
  // A step outward from a mark stays on that mark.
  EXPECT_EQ(rs.Next(RowPosition::AtEnd()).Get(), kEof);
  EXPECT_EQ(rs.Previous(RowPosition::BeforeStart()).Get(), kBof);
  EXPECT_EQ(rs.Count(), 3u);
  // Ordinals count live rows from 1 and IndexOf counts them from 0. Row 4 is the third live row,
  // so its ordinal is 3; row 2 is the second, so its index is 1.
  EXPECT_EQ(rs.Ordinal(RowPosition::At(4)), 3u);
  EXPECT_EQ(rs.Ordinal(RowPosition::AtEnd()), kEof);
  EXPECT_EQ(rs.IndexOf(RowPosition::At(2)), 1u);
  EXPECT_EQ(rs.IndexOf(RowPosition::BeforeStart()), TableSource::kUnknown);
  EXPECT_EQ(rs.FromOrdinal(2).Get(), 2u);
  // Three rows are live, so ordinal 4 gives the end mark.
  EXPECT_EQ(rs.FromOrdinal(4).Get(), kEof);
  EXPECT_EQ(rs.FromOrdinal(kBof).Get(), kBof);
  rs.MoveLast();
  EXPECT_EQ(rs.GetPosition(), 4u);
  EXPECT_FALSE(rs.IsEof());
  // No live row follows row 4, so deleting it leaves the position at the end, where a further
  // Delete has no row to act on and fails.
  ASSERT_TRUE(rs.Delete());
  EXPECT_EQ(rs.GetPosition(), kEof);
  EXPECT_FALSE(rs.Delete());
}

TEST(DatabaseRecordSet, ListsReadTheWordListColumns) {
  WordList list;
  DatabaseRecordSet& rs = *list.recordSet;
  const uint32_t cat = list.Add(u"cat", 0, u"cat (n.)", u"c1");
  const uint32_t dog = list.Add(u"dog", 2, u"-", u"-");
  const uint32_t emu = list.Add(u"emu", -1, u"", u"e");
  const uint32_t yak = list.Add(u"yak", 9, u"-", u"");
  struct Row {
    uint32_t row;
    std::u16string_view formatted;
    uint32_t icon;
    std::u16string_view shortid;
  };
  // Both the unset formatted text of dog and the empty one of emu fall back to the headword.
  // Stored icons 0 and 2 come back as 224 and 231, while 9 comes back unchanged.
  for (const Row& r : {Row{cat, u"cat (n.)", 224, u"c1"}, Row{dog, u"dog", 231, u""},
                       Row{emu, u"emu", 0xFFFFFFFF, u"e"}, Row{yak, u"yak", 9, u""}}) {
    StringSlice text;
    rs.GetFormatted(RowPosition::At(r.row), text);
    EXPECT_EQ(text.View(), r.formatted);
    EXPECT_EQ(rs.GetIcon(RowPosition::At(r.row)), r.icon);
    rs.GetShortId(RowPosition::At(r.row), text);
    EXPECT_EQ(text.View(), r.shortid);
  }
  StringSlice text;
  rs.GetText(RowPosition::At(emu), text);
  EXPECT_EQ(text.View(), u"emu");
  // `text` still holds "emu" here, so the empty result shows that a position without a row clears
  // it.
  rs.GetText(RowPosition::AtEnd(), text);
  EXPECT_EQ(text.View(), u"");
  EXPECT_EQ(rs.GetIcon(RowPosition::BeforeStart()), TableSource::kNoIcon);
  TableItemRecord item;
  // Set beforehand so that the zero below proves the record was written.
  item.bytes[3] = 1;
  rs.GetItemRecord(RowPosition::At(cat), item);
  EXPECT_EQ(item.bytes[3], 0);
  ScriptObject* made = nullptr;
  EXPECT_EQ(rs.CreateRecordSet(made), ScriptErrorCode::kNotImplemented);
  EXPECT_EQ(made, nullptr);

  // Without the columns a list asks for, rows have no icon and no texts.
  RefPtr<DatabaseRecordSet> bare;
  bare.Adopt(new DatabaseRecordSet(*list.database, 1));
  DatabaseTable& other = bare->GetTable();
  ASSERT_EQ(other.AddField(StringSlice(u"icon"), 0), 0);
  ASSERT_EQ(other.AddField(StringSlice(u"n"), 2), 1);
  const uint32_t row = other.AddNew();
  ASSERT_TRUE(other.SetString(row, 0, u"1"));
  EXPECT_EQ(bare->GetIcon(RowPosition::At(row)), TableSource::kNoIcon) << "an icon column of texts";
  bare->GetText(RowPosition::At(row), text);
  EXPECT_EQ(text.View(), u"1") << "the first string column";
  // Unlike a row with an unset formatted column, a table without that column gives no text at all,
  // and the "1" left from the last call is cleared.
  bare->GetFormatted(RowPosition::At(row), text);
  EXPECT_EQ(text.View(), u"");
}

TEST(DatabaseRecordSet, TableNamesWrapToTheFirstTable) {
  WordList list;
  StringSlice name;
  ASSERT_TRUE(list.recordSet->GetTableName(name, false));
  EXPECT_EQ(name.View(), u"wl_en");
  // With true the name of the table after this one is given, going round from the last table to
  // the first.
  ASSERT_TRUE(list.recordSet->GetTableName(name, true));
  EXPECT_EQ(name.View(), u"other");
  RefPtr<DatabaseRecordSet> second;
  second.Adopt(new DatabaseRecordSet(*list.database, 1));
  ASSERT_TRUE(second->GetTableName(name, true));
  EXPECT_EQ(name.View(), u"wl_en");
  // Both record sets are let go before the drop, so none refers to a table while the tables
  // change.
  second.Reset();
  list.recordSet.Reset();
  ASSERT_EQ(list.database->DropTable(1), 0u);
  list.recordSet.Adopt(new DatabaseRecordSet(*list.database, 0));
  EXPECT_FALSE(list.recordSet->GetTableName(name, true)) << "the only table";
}

TEST(DatabaseRecordSet, MoveRandomLandsOnLiveRows) {
  WordList list;
  DatabaseRecordSet& rs = *list.recordSet;
  rs.MoveRandom();
  EXPECT_EQ(rs.GetPosition(), kEof) << "a table without rows";
  (void)list.Add(u"only", -1, u"-", u"-");
  // With a single row there is only one place to land, whatever the seed.
  for (uint32_t seed = 0; seed < 8; ++seed) {
    rs.SeedRandom(seed);
    rs.MoveRandom();
    EXPECT_EQ(rs.GetPosition(), 0u);
  }
  for (int i = 0; i < 6; ++i) {
    (void)list.Add(u"w", -1, u"-", u"-");
  }
  // Rows 1 to 5 stay live between a deleted first and a deleted last row, so a pick at either edge
  // must still end on a live row.
  rs.GetTable().DeleteRow(0);
  rs.GetTable().DeleteRow(6);
  for (uint32_t seed = 0; seed < 32; ++seed) {
    rs.SeedRandom(seed);
    rs.MoveRandom();
    EXPECT_TRUE(rs.IsOnRow()) << seed;
  }
}

TEST(DatabaseRecordSet, FindFirstOfAnUnknownColumnChangesNothing) {
  WordList list;
  DatabaseRecordSet& rs = *list.recordSet;
  (void)list.Add(u"a", 1, u"-", u"-");
  (void)list.Add(u"b", 1, u"-", u"-");
  rs.MoveFirst();
  EXPECT_EQ(rs.FindFirst(u"nope", StringSlice(u"a"), 0), kEof);
  EXPECT_EQ(rs.GetPosition(), 0u);
  // A number column is matched by the third argument and a string column by the text, as with orth
  // below. FindNext repeats the search last started, from the row found, and keeps answering the
  // end once it has run out.
  EXPECT_EQ(rs.FindFirst(u"icon", StringSlice(), 1), 0u);
  EXPECT_EQ(rs.FindNext(), 1u);
  EXPECT_EQ(rs.FindNext(), kEof);
  EXPECT_EQ(rs.FindNext(), kEof);
  EXPECT_EQ(rs.FindFirst(u"orth", StringSlice(u"b"), 0), 1u);
}

}  // namespace
}  // namespace nubrio
