// Random sequences of table operations replayed on a database table and on
// an SQLite table beside it, which must agree on every live row, every
// ordinal and every find. The mirror keeps the engine's rules: texts
// compare exactly, a null cell never matches, a byte cell keeps the low
// eight bits, and a cell of column 7 or later is never null (it holds its
// type's default until set).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "database/engine/Database.h"
#include "database/file/DatabaseDump.h"
#include "database/file/DatabaseImageReader.h"
#include "database/file/DatabaseImageWriter.h"

namespace nubrio {
namespace {

// Each trial uses its number as the seed, starting at 1.
constexpr int kTrials = 24;
constexpr int kSteps = 400;
// A full check walks the whole table and writes and reloads an image, so it runs on every eighth
// step: 50 times in a trial.
constexpr int kCheckEvery = 8;

// The pieces one after the other (gcc 12 warns falsely about temporaries
// joined with +).
template <class... Pieces>
std::string Cat(const Pieces&... pieces) {
  std::string text;
  (text.append(pieces), ...);
  return text;
}

// Picked to tell exact comparison from looser ones: both cases of a letter, a text that begins
// with another, an inner space, an empty text beside null, and a character that takes two UTF-16
// units.
const std::u16string kTexts[] = {u"a", u"A", u"b", u"", u"caf\u00e9", u"\U0001D11E", u"ab", u"a b", u"B"};

// Owns an in-memory SQLite database with the mirror table. The table starts with a column that is
// never used, because SQLite needs at least one and RemoveField may drop all the others.
class Sqlite {
 public:
  Sqlite() {
    EXPECT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    Exec("CREATE TABLE t (unused)");
  }
  ~Sqlite() { sqlite3_close(m_db); }

  void Exec(const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << sql << ": " << message;
    sqlite3_free(message);
  }
  // The caller must finalize the statement: sqlite3_close refuses to close a connection that still
  // has one open.
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    return statement;
  }

 private:
  sqlite3* m_db = nullptr;
};

// The type is the engine's code: 0 and 6 hold texts, with 6 kept in the string pool, while 2 and 5
// hold numbers, with 5 a byte.
struct Column {
  std::string sql;  // the SQLite column
  uint32_t type;
};

// A cell as both sides show it: null, a number or a text.
struct Cell {
  // Members that do not apply keep these defaults, so the defaulted comparison works for nulls,
  // numbers and texts alike.
  bool null = true;
  uint64_t number = 0;
  std::u16string text;
  bool operator==(const Cell&) const = default;
};

std::string Describe(const Cell& cell) {
  if (cell.null) {
    return "null";
  }
  return cell.text.empty() ? std::to_string(cell.number) : DumpUtf8(cell.text);
}

// GoogleTest finds this by argument lookup and prints both cells when a comparison fails.
void PrintTo(const Cell& cell, std::ostream* out) { *out << Describe(cell); }

// Makes each change on the engine's table and on the mirror together, so a new operation has to
// update both sides and the maps. Row r of the table is rowid r + 1 in SQLite. All choices draw
// from one generator, so adding or reordering draws changes what a seed replays.
class Replay {
 public:
  explicit Replay(uint32_t seed) : m_random(seed) {
    m_database.Adopt(new Database);
    EXPECT_EQ(m_database->CreateTable(StringSlice(u"t")), 0);
    m_table = m_database->GetTable(0);
  }

  // In 100 steps about 8 add a field, 4 remove one, 18 add a row, 35 set a cell, 5 clear one, 8
  // delete a row, 14 search and 8 check an ordinal. Adding outweighs removing, so the table tends
  // to grow.
  void Step() {
    const int choice = Pick(100);
    if (choice < 8) {
      AddField();
    } else if (choice < 12) {
      RemoveField();
    } else if (choice < 30) {
      AddNew();
    } else if (choice < 65) {
      SetCell();
    } else if (choice < 70) {
      ClearCell();
    } else if (choice < 78) {
      DeleteRow();
    } else if (choice < 92) {
      Find();
    } else {
      Ordinal();
    }
  }

  void CheckAll() {
    CheckRows();
    CheckPoolCounts();
    CheckImageRoundTrip();
  }

 private:
  // Returns 0 to n - 1. An n of 0 gives the distribution an invalid range, so callers test for an
  // empty table or map first.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  bool IsString(uint32_t type) const { return type == 0 || type == 6; }

  // What a cell holds before it is set or after it is cleared, as an SQL literal: NULL in the
  // flagged columns, otherwise an empty text or 0.
  std::string Default(int32_t slot, uint32_t type) const {
    if (slot < DatabaseTable::kFlaggedColumns) {
      return "NULL";
    }
    return IsString(type) ? "''" : "0";
  }

  void AddField() {
    std::u16string name = u"n";
    // Just 14 names, na to nn, so a name that is taken comes up often, yet there is room for
    // columns on both sides of the flagged limit.
    name += static_cast<char16_t>(u'a' + Pick(14));
    const uint32_t types[] = {0, 2, 5, 6};
    const uint32_t type = types[Pick(4)];
    const int32_t slot = m_table->AddField(StringSlice(name), type);
    if (m_names.count(name) != 0) {
      EXPECT_EQ(slot, -1) << "a name that is taken";
      return;
    }
    ASSERT_NE(slot, -1);
    EXPECT_EQ(m_columns.count(slot), 0u);
    // A slot or a name can be used again after a removal; the serial number keeps SQLite's column
    // names unique.
    const std::string sql = Cat("c", std::to_string(m_serial++));
    // The column has no declared type, so SQLite stores texts and integers without converting
    // them. Rows that already exist take the default, as they must in the engine.
    m_sqlite.Exec(Cat("ALTER TABLE t ADD COLUMN ", sql, " DEFAULT ", Default(slot, type)));
    m_columns[slot] = {sql, type};
    m_names[name] = slot;
  }

  void RemoveField() {
    if (m_names.empty()) {
      return;
    }
    auto it = std::next(m_names.begin(), Pick(static_cast<int>(m_names.size())));
    EXPECT_EQ(m_table->RemoveField(it->first), 0u);
    m_sqlite.Exec(Cat("ALTER TABLE t DROP COLUMN ", m_columns[it->second].sql));
    m_columns.erase(it->second);
    // Erased last, because the lines above still read the name and the slot through the iterator.
    m_names.erase(it);
  }

  void AddNew() {
    const uint32_t row = m_table->AddNew();
    // Row numbers are not used again after a delete, so a new row gets the count of all rows ever
    // added.
    ASSERT_EQ(row, m_rows);
    ++m_rows;
    std::string names = "rowid";
    // The rowid is given outright, since SQLite would otherwise take the number after the largest
    // one left, and reuse it once the last row is deleted.
    std::string values = std::to_string(row + 1);
    for (const auto& [slot, column] : m_columns) {
      names += Cat(",", column.sql);
      values += Cat(",", Default(slot, column.type));
    }
    m_sqlite.Exec(Cat("INSERT INTO t (", names, ") VALUES (", values, ")"));
  }

  // A live row and a used column, or false.
  bool PickCell(uint32_t& row, int32_t& slot) {
    if (m_rows == 0 || m_columns.empty()) {
      return false;
    }
    row = static_cast<uint32_t>(Pick(static_cast<int>(m_rows)));
    slot = std::next(m_columns.begin(), Pick(static_cast<int>(m_columns.size())))->first;
    // The pick covers deleted rows too; then the step does nothing.
    return m_table->IsLiveRow(row);
  }

  // A quarter of the draws span all 32 bits; the rest are split between 0 to 3 and 254 to 257. The
  // small ranges make finds hit, and the second straddles the byte limit.
  uint32_t RandomNumber() {
    const uint32_t small = static_cast<uint32_t>(Pick(4));
    return Pick(4) == 0   ? std::uniform_int_distribution<uint32_t>()(m_random)
           : Pick(2) == 0 ? small
                          : small + 254;
  }

  void SetCell() {
    uint32_t row = 0;
    int32_t slot = 0;
    if (!PickCell(row, slot)) {
      return;
    }
    const Column& column = m_columns[slot];
    sqlite3_stmt* update = m_sqlite.Prepare(Cat("UPDATE t SET ", column.sql, " = ? WHERE rowid = ?"));
    if (IsString(column.type)) {
      const std::u16string& text = kTexts[Pick(static_cast<int>(std::size(kTexts)))];
      ASSERT_TRUE(m_table->SetString(row, slot, text));
      // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
      // text.
      sqlite3_bind_text16(update, 1, text.data(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
    } else {
      const uint32_t number = RandomNumber();
      ASSERT_TRUE(m_table->SetNumber(row, slot, number));
      // The table gets the full number and must narrow it itself, while the mirror is given the
      // low eight bits: 257 is stored as 1.
      sqlite3_bind_int64(update, 1, column.type == 5 ? number & 0xFF : number);
    }
    sqlite3_bind_int64(update, 2, row + 1);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
  }

  void ClearCell() {
    uint32_t row = 0;
    int32_t slot = 0;
    if (!PickCell(row, slot)) {
      return;
    }
    m_table->ClearValue(row, slot);
    const Column& column = m_columns[slot];
    m_sqlite.Exec(Cat("UPDATE t SET ", column.sql, " = ", Default(slot, column.type),
                      " WHERE rowid = ", std::to_string(row + 1)));
  }

  void DeleteRow() {
    if (m_rows == 0) {
      return;
    }
    const auto row = static_cast<uint32_t>(Pick(static_cast<int>(m_rows)));
    // The row may be deleted already; SQLite then matches nothing, and the table must stay
    // unchanged as well.
    m_table->DeleteRow(row);
    m_sqlite.Exec(Cat("DELETE FROM t WHERE rowid = ", std::to_string(row + 1)));
  }

  void Find() {
    if (m_columns.empty()) {
      return;
    }
    const auto& [slot, column] = *std::next(m_columns.begin(), Pick(static_cast<int>(m_columns.size())));
    std::u16string text;
    uint32_t number = 0;
    sqlite3_stmt* select =
        m_sqlite.Prepare(Cat("SELECT rowid FROM t WHERE ", column.sql, " = ? ORDER BY rowid"));
    if (IsString(column.type)) {
      text = kTexts[Pick(static_cast<int>(std::size(kTexts)))];
      sqlite3_bind_text16(select, 1, text.data(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
    } else {
      number = RandomNumber();
      // Not narrowed for a byte column: a search for 256 must find nothing, not the cells that
      // hold 0. SQL's = never matches NULL, which is the rule for null cells.
      sqlite3_bind_int64(select, 1, number);
    }
    std::vector<uint32_t> expected;
    while (sqlite3_step(select) == SQLITE_ROW) {
      expected.push_back(static_cast<uint32_t>(sqlite3_column_int64(select, 0) - 1));
    }
    sqlite3_finalize(select);
    std::vector<uint32_t> found;
    // The search includes its starting row, so it goes on from row + 1. After a match in the last
    // row it starts past the end and must return kNoRow.
    for (uint32_t row = m_table->FindRow(0, slot, text, number); row != TableAccess::kNoRow;
         row = m_table->FindRow(row + 1, slot, text, number)) {
      found.push_back(row);
    }
    EXPECT_EQ(found, expected) << "find in " << column.sql << " of " << DumpUtf8(text) << " " << number;
  }

  void Ordinal() {
    if (m_rows == 0) {
      return;
    }
    const auto row = static_cast<uint32_t>(Pick(static_cast<int>(m_rows)));
    // An ordinal counts the live rows up to and including the given one. With rows 0, 2 and 3
    // live, row 2 has ordinal 2 and the deleted row 1 has ordinal 1.
    sqlite3_stmt* count = m_sqlite.Prepare("SELECT count(*) FROM t WHERE rowid <= ?");
    sqlite3_bind_int64(count, 1, row + 1);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    const auto expected = static_cast<uint32_t>(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    EXPECT_EQ(m_table->LiveRowOrdinal(row), expected);
    // A deleted row shares its ordinal with the live row before it, so only a live row can be
    // found again from its ordinal.
    if (m_table->IsLiveRow(row)) {
      EXPECT_EQ(m_table->RowFromOrdinal(expected), row);
    }
  }

  Cell OurCell(uint32_t row, int32_t slot) const {
    Cell cell;
    cell.null = m_table->IsNull(row, slot);
    if (!cell.null) {
      if (m_table->IsNumberColumn(slot)) {
        cell.number = m_table->GetNumber(row, slot);
      } else {
        cell.text = m_table->GetString(row, slot).View();
      }
    }
    return cell;
  }

  static Cell SqliteCell(sqlite3_stmt* select, int i) {
    Cell cell;
    const int type = sqlite3_column_type(select, i);
    cell.null = type == SQLITE_NULL;
    if (type == SQLITE_INTEGER) {
      cell.number = static_cast<uint64_t>(sqlite3_column_int64(select, i));
    } else if (type == SQLITE_TEXT) {
      const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(select, i));
      // The byte count is asked for after the text, once SQLite has it in UTF-16. The copy is
      // needed because the pointer lasts only until the next step.
      cell.text.assign(units, static_cast<size_t>(sqlite3_column_bytes16(select, i)) / 2);
    }
    return cell;
  }

  // Walks both sides in row order. The select list and the inner loop go through the same map, so
  // result column i matches its slot, with 0 left for the rowid.
  void CheckRows() {
    std::string names = "rowid";
    for (const auto& [slot, column] : m_columns) {
      names += Cat(",", column.sql);
    }
    sqlite3_stmt* select = m_sqlite.Prepare(Cat("SELECT ", names, " FROM t ORDER BY rowid"));
    uint32_t row = m_table->FirstRow();
    while (sqlite3_step(select) == SQLITE_ROW) {
      ASSERT_NE(row, TableAccess::kNoRow) << "SQLite has more rows";
      ASSERT_EQ(sqlite3_column_int64(select, 0), row + 1);
      int i = 1;
      for (const auto& [slot, column] : m_columns) {
        const Cell ours = OurCell(row, slot);
        const Cell theirs = SqliteCell(select, i++);
        EXPECT_EQ(ours, theirs) << "row " << row << " " << column.sql;
      }
      row = m_table->NextRow(row);
    }
    sqlite3_finalize(select);
    // SQLite has run out here, so any row still to come exists in the table alone.
    EXPECT_EQ(row, TableAccess::kNoRow) << "the table has more rows";
  }

  // A pooled text's use count must equal the number of live cells that refer to it. Overwriting or
  // clearing a cell, deleting a row and removing a column must therefore each give back their
  // uses, or a count stays too high.
  void CheckPoolCounts() {
    const DatabaseStringPool& pool = m_database->Pool();
    std::vector<uint32_t> held(pool.Count(), 0);
    for (const auto& [slot, column] : m_columns) {
      if (column.type != 6) {
        continue;
      }
      for (uint32_t row = m_table->FirstRow(); row != TableAccess::kNoRow; row = m_table->NextRow(row)) {
        const uint32_t index = m_table->GetPooledIndex(row, slot);
        if (index != DatabaseColumn::kNoText) {
          ++held[index];
        }
      }
    }
    for (uint32_t index = 0; index < pool.Count(); ++index) {
      EXPECT_EQ(pool.UseCount(index), held[index]) << DumpUtf8(pool.Text(index).View());
    }
  }

  // Writes the database to an image, loads that into a fresh one and compares the dumps, so gaps
  // left by deleted rows and removed fields are tested as well.
  void CheckImageRoundTrip() {
    ImageBytes image;
    ASSERT_TRUE(WriteDatabaseImage(*m_database, image));
    RefPtr<Database> loaded;
    loaded.Adopt(new Database);
    const std::span<const uint8_t> bytes = image.Bytes();
    ASSERT_EQ(ReadDatabaseImage(bytes, *loaded), DatabaseLoadError::kNone);
    EXPECT_EQ(DumpDatabase(*loaded), DumpDatabase(*m_database));
  }

  std::mt19937 m_random;
  RefPtr<Database> m_database;
  // Belongs to m_database, which keeps it alive.
  DatabaseTable* m_table = nullptr;
  Sqlite m_sqlite;
  std::map<int32_t, Column> m_columns;  // by slot
  std::map<std::u16string, int32_t> m_names;
  // Rows ever added, deleted ones included; it does not go down.
  uint32_t m_rows = 0;
  int m_serial = 0;
};

TEST(DatabaseOracle, RandomOperationsAgreeWithSqlite) {
  for (uint32_t seed = 1; seed <= kTrials; ++seed) {
    SCOPED_TRACE(Cat("seed ", std::to_string(seed)));
    Replay replay(seed);
    for (int step = 1; step <= kSteps; ++step) {
      replay.Step();
      if (step % kCheckEvery == 0) {
        replay.CheckAll();
      }
      // An ASSERT leaves only the helper it stands in, after which the two sides may differ for
      // good. Stopping here keeps the first failure from being buried, and the trace names the
      // seed to replay.
      if (::testing::Test::HasFailure()) {
        return;
      }
    }
  }
}

}  // namespace
}  // namespace nubrio
