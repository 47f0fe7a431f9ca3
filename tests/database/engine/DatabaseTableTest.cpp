/*
 * Exercises a table together with the string pool it shares: typed columns in reusable slots, rows
 * that keep their number when others are deleted, and cells that are null or hold a text, a number
 * or a pool index. The tests add columns first, then rows and values, and read results back
 * through the table. Use counts in the pool show whether replaced values, deleted rows and removed
 * columns gave up their texts. Only column slots 0 to 6 have a null bit, so some tests place
 * columns on both sides of that limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/containers/RowPosition.h"
#include "database/engine/DatabaseStringPool.h"
#include "database/engine/DatabaseTable.h"

namespace nubrio {
namespace {

// AddField takes the type as a plain number, as a file would give it, so the enumerators are cast
// once here.
constexpr auto kString = static_cast<uint32_t>(CellType::kString);
constexpr auto kUInt = static_cast<uint32_t>(CellType::kUInt);
constexpr auto kUByte = static_cast<uint32_t>(CellType::kUByte);
constexpr auto kPooled = static_cast<uint32_t>(CellType::kPooledString);

struct Fixture {
  DatabaseStringPool pool;
  // The table is built on the pool, so the pool must be declared first: members are constructed in
  // order of declaration and destroyed in reverse.
  DatabaseTable table{pool};

  int32_t Add(std::u16string_view name, uint32_t type) { return table.AddField(StringSlice(name), type); }
};

// Walks the table with FirstRow and NextRow until kNoRow, so the result shows which rows the
// iteration visits and in what order.
std::vector<uint32_t> LiveRows(const DatabaseTable& table) {
  std::vector<uint32_t> rows;
  for (uint32_t row = table.FirstRow(); row != TableAccess::kNoRow; row = table.NextRow(row)) {
    rows.push_back(row);
  }
  return rows;
}

TEST(DatabaseTable, ColumnsTakeTheFirstFreeSlotAndRefuseWhatTheyCannotBe) {
  Fixture f;
  EXPECT_EQ(f.Add(u"a", kString), 0);
  EXPECT_EQ(f.Add(u"b", kUInt), 1);
  EXPECT_EQ(f.Add(u"c", kPooled), 2);
  EXPECT_EQ(f.Add(u"b", kUInt), -1) << "a name that is taken";
  // Type numbers have gaps: 1 and 3 name no type, and a refused column takes no slot, which is why
  // "d" can still land in slot 1 below.
  EXPECT_EQ(f.Add(u"x", 1), -1) << "no such type";
  EXPECT_EQ(f.Add(u"x", 3), -1);
  EXPECT_EQ(f.table.RemoveField(u"B"), 1u) << "names compare case and all";
  EXPECT_EQ(f.table.RemoveField(u"b"), 0u);
  EXPECT_EQ(f.table.FirstColumn(), 0);
  EXPECT_EQ(f.table.NextColumn(0), 2) << "the free slot is skipped";
  EXPECT_EQ(f.table.NextColumn(2), -1);
  EXPECT_EQ(f.table.UsedColumnCount(), 2u);
  EXPECT_EQ(f.Add(u"d", kUByte), 1) << "the free slot is reused";
  EXPECT_EQ(f.table.FindColumn(u"d"), 1);
  EXPECT_EQ(f.table.ColumnName(1).View(), u"d");
  EXPECT_TRUE(f.table.IsNumberColumn(1));
  EXPECT_TRUE(f.table.IsStringColumn(2));
  EXPECT_FALSE(f.table.IsStringColumn(5));
}

TEST(DatabaseTable, NewRowsHoldDefaultsAndOnlyTheFirstSevenColumnsCanBeNull) {
  Fixture f;
  for (int c = 0; c < 9; ++c) {
    // Slots 0 to 6 hold numbers, slot 7 a pooled text and slot 8 a plain text, so both kinds of
    // text are tried beyond the last null bit.
    ASSERT_EQ(f.Add(u"c" + std::u16string(1, static_cast<char16_t>(u'0' + c)), c == 7   ? kPooled
                                                                               : c == 8 ? kString
                                                                                        : kUInt),
              c);
  }
  const uint32_t row = f.table.AddNew();
  ASSERT_EQ(row, 0u);
  for (int c = 0; c < 7; ++c) {
    EXPECT_TRUE(f.table.IsNull(row, c)) << c;
  }
  EXPECT_FALSE(f.table.IsNull(row, 7));
  EXPECT_FALSE(f.table.IsNull(row, 8));
  EXPECT_EQ(f.table.GetString(row, 7).View(), u"") << "a pooled cell never set reads as an empty text";
  EXPECT_EQ(f.table.GetPooledIndex(row, 7), DatabaseColumn::kNoText);
  // Bit c of the mask is set while column c is null, so seven null columns give 0x7F. Setting
  // column 2 clears bit 2, and 0x7F - 4 = 0x7B.
  EXPECT_EQ(f.table.NullMask(row), 0x7Fu);
  EXPECT_TRUE(f.table.SetNumber(row, 2, 7));
  EXPECT_EQ(f.table.NullMask(row), 0x7Bu);
  // Clearing a cell sets its null bit again and also resets the stored number, so the 7 can't be
  // read back.
  f.table.ClearValue(row, 2);
  EXPECT_TRUE(f.table.IsNull(row, 2));
  EXPECT_EQ(f.table.GetNumber(row, 2), 0u);
}

TEST(DatabaseTable, CellsStoreTheirKindAndBytesTruncate) {
  Fixture f;
  f.Add(u"s", kString);
  f.Add(u"n", kUInt);
  f.Add(u"b", kUByte);
  f.Add(u"p", kPooled);
  const uint32_t row = f.table.AddNew();
  EXPECT_TRUE(f.table.SetString(row, 0, u"caf\u00e9"));
  EXPECT_TRUE(f.table.SetNumber(row, 1, 0xFFFFFFFF));
  // A byte column keeps the low eight bits and still reports success: 300 - 256 = 44.
  EXPECT_TRUE(f.table.SetNumber(row, 2, 300));
  EXPECT_TRUE(f.table.SetString(row, 3, u"dict"));
  EXPECT_FALSE(f.table.SetString(row, 1, u"7")) << "a number column takes no text";
  EXPECT_FALSE(f.table.SetNumber(row, 0, 7));
  // The pool holds only "dict", at index 0. The refused index must leave the cell as it was, which
  // the read of "dict" below confirms.
  EXPECT_FALSE(f.table.SetPooledIndex(row, 3, 5)) << "no such pooled text";
  EXPECT_EQ(f.table.GetString(row, 0).View(), u"caf\u00e9");
  EXPECT_EQ(f.table.GetNumber(row, 1), 0xFFFFFFFFu);
  EXPECT_EQ(f.table.GetNumber(row, 2), 44u);
  EXPECT_EQ(f.table.GetString(row, 3).View(), u"dict");
  EXPECT_EQ(f.pool.UseCount(0), 1u);
  EXPECT_TRUE(f.table.SetString(row, 3, u"dict"));
  EXPECT_EQ(f.pool.UseCount(0), 1u) << "storing the same text again keeps one use";
  // Replacing a pooled text moves the use: "dict" at index 0 drops to zero and "other" enters the
  // pool at index 1 with one use.
  EXPECT_TRUE(f.table.SetString(row, 3, u"other"));
  EXPECT_EQ(f.pool.UseCount(0), 0u);
  EXPECT_EQ(f.pool.UseCount(1), 1u);
  EXPECT_TRUE(f.table.SetString(row, 0, u""));
  EXPECT_FALSE(f.table.IsNull(row, 0)) << "an empty text is a value";
}

TEST(DatabaseTable, DeletedRowsAreSkippedAndLetGoOfTheirTexts) {
  Fixture f;
  f.Add(u"p", kPooled);
  // Rows 0, 2 and 4 hold "even", which is interned first and gets index 0; rows 1 and 3 hold "odd"
  // at index 1.
  for (int i = 0; i < 5; ++i) {
    const uint32_t row = f.table.AddNew();
    ASSERT_TRUE(f.table.SetString(row, 0, i % 2 == 0 ? u"even" : u"odd"));
  }
  EXPECT_EQ(f.pool.UseCount(0), 3u);
  f.table.DeleteRow(0);
  f.table.DeleteRow(3);
  f.table.DeleteRow(3);
  EXPECT_EQ(f.pool.UseCount(0), 2u);
  EXPECT_EQ(f.pool.UseCount(1), 1u) << "a row deleted twice lets go once";
  EXPECT_EQ(LiveRows(f.table), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(f.table.LastRow(), 4u);
  EXPECT_EQ(f.table.PreviousRow(4), 2u);
  EXPECT_EQ(f.table.PreviousRow(1), TableAccess::kNoRow);
  // RowCount includes deleted rows, as row numbers never shift; LiveRowCount leaves them out.
  EXPECT_EQ(f.table.RowCount(), 5u);
  EXPECT_EQ(f.table.LiveRowCount(), 3u);
  // Ordinals count live rows from 1, and 0 stands for a row that is not live. With rows 1, 2 and 4
  // left, row 4 has ordinal 3, and RowFromOrdinal turns 3 back into 4.
  EXPECT_EQ(f.table.LiveRowOrdinal(0), 0u);
  EXPECT_EQ(f.table.LiveRowOrdinal(2), 2u);
  EXPECT_EQ(f.table.LiveRowOrdinal(4), 3u);
  EXPECT_EQ(f.table.LiveRowOrdinal(RowPosition::kAtEnd), RowPosition::kAtEnd);
  EXPECT_EQ(f.table.RowFromOrdinal(1), 1u);
  EXPECT_EQ(f.table.RowFromOrdinal(3), 4u);
  EXPECT_EQ(f.table.RowFromOrdinal(4), TableAccess::kNoRow);
  EXPECT_EQ(f.table.RowFromOrdinal(0), TableAccess::kNoRow);
  EXPECT_FALSE(f.table.SetString(0, 0, u"x")) << "a deleted row takes no value";
}

TEST(DatabaseTable, RemovedColumnsLetGoOfTheirTextsAndTheirValueBits) {
  Fixture f;
  f.Add(u"p", kPooled);
  f.Add(u"n", kUInt);
  const uint32_t first = f.table.AddNew();
  const uint32_t second = f.table.AddNew();
  ASSERT_TRUE(f.table.SetString(first, 0, u"t"));
  ASSERT_TRUE(f.table.SetString(second, 0, u"t"));
  ASSERT_TRUE(f.table.SetNumber(first, 1, 9));
  // This deletion already gives up the second row's use, so removing the column has only the first
  // row's use left to drop.
  f.table.DeleteRow(second);
  EXPECT_EQ(f.table.RemoveField(u"p"), 0u);
  EXPECT_EQ(f.pool.UseCount(0), 0u);
  EXPECT_EQ(f.table.RemoveField(u"n"), 0u);
  // The reused slots start null, whatever the old columns held.
  EXPECT_EQ(f.Add(u"q", kString), 0);
  EXPECT_EQ(f.Add(u"m", kUInt), 1);
  EXPECT_TRUE(f.table.IsNull(first, 0));
  EXPECT_TRUE(f.table.IsNull(first, 1));
  EXPECT_EQ(f.table.GetNumber(first, 1), 0u);
}

TEST(DatabaseTable, FindRowMatchesExactlyAndNeverANullCell) {
  Fixture f;
  f.Add(u"s", kString);
  f.Add(u"n", kUByte);
  f.Add(u"p", kPooled);
  const std::vector<std::u16string> texts = {u"a", u"B", u"b", u"", u"b"};
  for (size_t i = 0; i < texts.size(); ++i) {
    const uint32_t row = f.table.AddNew();
    // Row 3 is added but never set, so it is null in all three columns. Its empty entry in texts
    // only keeps row numbers and list positions in step.
    if (i != 3) {
      ASSERT_TRUE(f.table.SetString(row, 0, texts[i]));
      ASSERT_TRUE(f.table.SetString(row, 2, texts[i]));
      ASSERT_TRUE(f.table.SetNumber(row, 1, static_cast<uint32_t>(i)));
    }
  }
  f.table.DeleteRow(4);
  // Column 0 stores its texts itself and column 2 through the pool; a search must give the same
  // answers for both. The first argument is the row where it starts.
  for (int32_t column : {0, 2}) {
    EXPECT_EQ(f.table.FindRow(0, column, u"b", 0), 2u) << column;
    EXPECT_EQ(f.table.FindRow(3, column, u"b", 0), TableAccess::kNoRow) << "a deleted row never matches";
    EXPECT_EQ(f.table.FindRow(0, column, u"", 0), TableAccess::kNoRow) << "a null cell never matches";
    EXPECT_EQ(f.table.FindRow(0, column, u"z", 0), TableAccess::kNoRow);
  }
  // In a number column the last argument is what is compared, and the empty text plays no part.
  EXPECT_EQ(f.table.FindRow(0, 1, u"", 2), 2u);
  EXPECT_EQ(f.table.FindRow(0, 1, u"", 3), TableAccess::kNoRow) << "the null row";
  // The number sought is not cut to a byte first: 256 would become 0 and wrongly match row 0.
  EXPECT_EQ(f.table.FindRow(0, 1, u"", 256), TableAccess::kNoRow);
}

TEST(DatabaseTable, CellsPastTheSeventhColumnMatchTheirDefaults) {
  Fixture f;
  for (int c = 0; c < 10; ++c) {
    ASSERT_EQ(f.Add(u"c" + std::u16string(1, static_cast<char16_t>(u'0' + c)), c == 8   ? kPooled
                                                                               : c == 9 ? kString
                                                                                        : kUInt),
              c);
  }
  const uint32_t row = f.table.AddNew();
  // Slots 7 to 9 have no null bit, so an untouched cell there is a real 0 or empty text and can be
  // found. Slot 6 has one, so the same search for 0 passes over its null cell.
  EXPECT_EQ(f.table.FindRow(0, 7, u"", 0), row);
  EXPECT_EQ(f.table.FindRow(0, 8, u"", 0), row);
  EXPECT_EQ(f.table.FindRow(0, 9, u"", 0), row);
  EXPECT_EQ(f.table.FindRow(0, 6, u"", 0), TableAccess::kNoRow);
}

// Rows, cells and texts count against the database's cap: past it a row,
// a column or a text is refused as when memory runs out, and what deleted
// rows and replaced texts gave back can be taken again.
TEST(DatabaseTable, GrowthStopsAtTheDatabasesCap) {
  Fixture f;
  ASSERT_EQ(f.Add(u"text", kString), 0);
  ASSERT_EQ(f.Add(u"word", kPooled), 1);
  // 512 characters of two bytes each make 1024 bytes.
  const std::u16string kilobyte(512, u'x');
  std::uint32_t rows = 0;
  for (;;) {
    const std::uint32_t row = f.table.AddNew();
    if (row == TableAccess::kNoRow) {
      break;
    }
    // The row may still fit when its text does not. It is deleted again so that rows keeps
    // matching LiveRowCount.
    if (!f.table.SetString(row, 0, kilobyte)) {
      f.table.DeleteRow(row);
      break;
    }
    ++rows;
  }
  EXPECT_LE(f.pool.HeldBytes(), DatabaseStringPool::kMaxHeldBytes);
  // The loop must stop because of the cap and not earlier: less than one more text of 1024 bytes
  // plus 16 may be left over.
  EXPECT_GT(f.pool.HeldBytes(), DatabaseStringPool::kMaxHeldBytes - 2 * kilobyte.size() - 16);
  EXPECT_EQ(rows, f.table.LiveRowCount());
  EXPECT_GT(rows, 30000u);
  const std::uint32_t last = f.table.LastRow();
  EXPECT_FALSE(f.table.SetString(last, 0, std::u16string(1024, u'y'))) << "a longer text does not fit";
  EXPECT_EQ(f.table.GetString(last, 0).View(), kilobyte) << "and the cell keeps its text";
  // The new text needs 8192 bytes, far more than the room left, so the result of Intern must not
  // be an index that the cell accepts.
  EXPECT_FALSE(f.table.SetPooledIndex(last, 1, f.pool.Intern(std::u16string(4096, u'z'), true)));
  EXPECT_EQ(f.Add(u"more", kString), -1) << "a column's cells do not fit either";
  // Two deleted rows give back two texts of 1024 bytes, which makes room for the 2048 bytes
  // refused before. LastRow is asked again each time because last is no longer live.
  f.table.DeleteRow(last);
  f.table.DeleteRow(f.table.LastRow());
  EXPECT_TRUE(f.table.SetString(f.table.LastRow(), 0, std::u16string(1024, u'y')));
}

}  // namespace
}  // namespace nubrio
