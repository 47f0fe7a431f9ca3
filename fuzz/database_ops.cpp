// Bytes as operations on a database: tables and columns made and dropped,
// rows added, set, cleared and deleted, record sets opened, walked, found
// through and closed. After every operation that may change cells each
// pooled text's count equals the live cells that hold it; now and then the
// database's image loads, and at the end it loads into a database that
// writes the same image.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "database/engine/Database.h"
#include "database/file/DatabaseImageReader.h"
#include "database/file/DatabaseImageWriter.h"
#include "database/rows/DatabaseRecordSet.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

constexpr size_t kMaxRecordSets = 4;
// Small tables show every case and keep each check after an operation cheap.
constexpr uint32_t kMaxRows = 48;
// An empty text, a pair that differs only in case, a text that begins with another, a character
// beyond ASCII, a surrogate pair and a lone surrogate.
const std::u16string kTexts[] = {
    u"", u"a", u"A", u"ab", u"\u00e9", u"\U0001D11E", std::u16string(1, u'\xD800')};
const std::uint32_t kTypes[] = {0, 2, 5, 6, 1};

// Only the letters a to f, so that names from different bytes often meet: 1 and 7 both give "b".
std::u16string Name(uint32_t byte) { return std::u16string(1, static_cast<char16_t>(u'a' + byte % 6)); }

// One database and the record sets open on it, driven by the input's bytes. Each step reads an
// operation byte, then the operands that operation needs, and changes the shared database directly
// through a table or through a record set. The pool counts are checked after steps that may change
// cells.
class Session {
 public:
  explicit Session(fuzz::ByteReader& input) : m_in(input) { m_database.Adopt(new Database); }
  // Runs before the members are destroyed, so the record sets are released while m_database still
  // holds the database.
  ~Session() {
    for (DatabaseRecordSet* recordSet : m_recordSets) {
      recordSet->Release();
    }
  }

  void Step() {
    bool cellsMayChange = true;
    switch (m_in.Byte() % 12) {
      case 0:
        (void)m_database->CreateTable(StringSlice(Name(m_in.Byte())));
        break;
      // The index may name no table, or one that a record set is open on; the result isn't
      // checked.
      case 1:
        (void)m_database->DropTable(static_cast<int32_t>(m_in.Byte() % 4));
        break;
      case 2:
        ColumnStep();
        break;
      case 3:
        RowStep();
        break;
      case 4:
      case 5:
        CellStep();
        break;
      case 6:
        OpenRecordSet();
        break;
      case 7:
        CloseRecordSet();
        break;
      case 8:
      case 9:
        RecordSetStep();
        break;
      case 10:
        ReadAsList();
        cellsMayChange = false;
        break;
      default:
        // Now and then: an image costs a whole database's worth of work.
        if (m_in.Byte() % 8 == 0) {
          CheckImage(false);
        }
        cellsMayChange = false;
        break;
    }
    if (cellsMayChange) {
      CheckPoolCounts();
    }
  }

  // The database's image loads; with compare, into a database whose own
  // image is the same, byte for byte.
  void CheckImage(bool compare) {
    ImageBytes image;
    Check(WriteDatabaseImage(*m_database, image));
    RefPtr<Database> again;
    again.Adopt(new Database);
    Check(ReadDatabaseImage(image.Bytes(), *again) == DatabaseLoadError::kNone);
    if (compare) {
      ImageBytes second;
      Check(WriteDatabaseImage(*again, second));
      // Also fails when the two images differ in length.
      Check(std::ranges::equal(image.Bytes(), second.Bytes()));
    }
  }

 private:
  // Null when the index has no table, which each caller must test before use.
  DatabaseTable* PickTable() { return m_database->GetTable(static_cast<int32_t>(m_in.Byte() % 4)); }

  void ColumnStep() {
    DatabaseTable* table = PickTable();
    // Read before the null test, so a missing table still uses up this operand.
    const uint32_t byte = m_in.Byte();
    if (table == nullptr) {
      return;
    }
    // Byte 53 gives "cd" (26 % 6 = 2, 3 % 6 = 3) and, being odd, adds that column, with its type
    // taken from one more byte.
    const std::u16string name = Name(byte >> 1) + Name(byte >> 4);
    if ((byte & 1) != 0) {
      (void)m_database->AddFieldNamed(table->Name().View(), StringSlice(name), kTypes[m_in.Byte() % 5]);
    } else {
      (void)m_database->RemoveFieldNamed(table->Name().View(), name);
    }
  }

  void RowStep() {
    DatabaseTable* table = PickTable();
    const uint32_t byte = m_in.Byte();
    if (table == nullptr) {
      return;
    }
    if ((byte & 1) != 0) {
      if (table->RowCount() < kMaxRows) {
        (void)table->AddNew();
      }
    } else if (table->RowCount() > 0) {
      // Byte 10 with three rows deletes row 2 (5 % 3). The test for rows above keeps the modulus
      // from being zero.
      table->DeleteRow((byte >> 1) % table->RowCount());
    }
  }

  void CellStep() {
    DatabaseTable* table = PickTable();
    const uint32_t row = m_in.Byte();
    // Up to 11, whatever columns the table has, so a column that doesn't exist is tried too.
    const auto column = static_cast<int32_t>(m_in.Byte() % 12);
    const uint32_t what = m_in.Byte();
    if (table == nullptr || table->RowCount() == 0) {
      return;
    }
    const uint32_t r = row % table->RowCount();
    // The low two bits pick the action and the rest its value: 20 sets kTexts[5], the surrogate
    // pair.
    switch (what % 4) {
      case 0:
        (void)table->SetString(r, column, kTexts[(what >> 2) % std::size(kTexts)]);
        break;
      case 1:
        (void)table->SetNumber(r, column, m_in.WordBigEndian());
        break;
      // The modulus is one more than the pool's count, so the index just past the last text is
      // tried as well, and an empty pool doesn't divide by zero. With three texts, 22 gives index
      // 1 (5 % 4).
      case 2:
        (void)table->SetPooledIndex(r, column, (what >> 2) % (m_database->Pool().Count() + 1));
        break;
      default:
        table->ClearValue(r, column);
        break;
    }
  }

  void OpenRecordSet() {
    const auto index = static_cast<int32_t>(m_in.Byte() % 4);
    if (m_recordSets.size() < kMaxRecordSets && m_database->GetTable(index) != nullptr) {
      // The vector keeps the reference the new record set starts with; CloseRecordSet or the
      // destructor releases it. Several sets may stand on the same table, so one can delete a row
      // under another.
      m_recordSets.push_back(new DatabaseRecordSet(*m_database, index));
    }
  }

  void CloseRecordSet() {
    const uint32_t byte = m_in.Byte();
    if (!m_recordSets.empty()) {
      const size_t at = byte % m_recordSets.size();
      m_recordSets[at]->Release();
      m_recordSets.erase(m_recordSets.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }

  void RecordSetStep() {
    const uint32_t which = m_in.Byte();
    const uint32_t what = m_in.Byte();
    if (m_recordSets.empty()) {
      return;
    }
    DatabaseRecordSet& rs = *m_recordSets[which % m_recordSets.size()];
    switch (what % 9) {
      case 0:
        rs.MoveNext();
        break;
      case 1:
        rs.MovePrevious();
        break;
      case 2:
        rs.MoveFirst();
        break;
      case 3:
        rs.MoveLast();
        break;
      case 4:
        // The seed comes from the input, so that the same input repeats the same moves.
        rs.SeedRandom(m_in.WordBigEndian());
        rs.MoveRandom();
        break;
      case 5:
        // The same limit as in RowStep, since rows are added on this way too.
        if (rs.GetTable().RowCount() < kMaxRows) {
          (void)rs.AddNew();
        }
        break;
      case 6:
        (void)rs.Delete();
        break;
      // Column name and text both come from the high bits: 97 looks in column "ab" for the lone
      // surrogate. The column need not exist.
      case 7:
        (void)rs.FindFirst(Name(what >> 4) + Name(what >> 6),
                           StringSlice(kTexts[(what >> 4) % std::size(kTexts)]), m_in.Byte());
        break;
      // May come without any FindFirst before it.
      default:
        (void)rs.FindNext();
        break;
    }
    // A row that another record set deleted may still be where one stands.
    const uint32_t position = rs.GetPosition();
    Check(position == RowPosition::kBeforeStart || position == RowPosition::kAtEnd ||
          position < rs.GetTable().RowCount());
  }

  // Walks the set as a list would, from before the start until the position is no longer a row.
  // Each row's ordinal must lead back to that row, and the rows met must number Count().
  void ReadAsList() {
    const uint32_t which = m_in.Byte();
    if (m_recordSets.empty()) {
      return;
    }
    DatabaseRecordSet& rs = *m_recordSets[which % m_recordSets.size()];
    uint32_t rows = 0;
    for (RowPosition p = rs.Next(RowPosition::BeforeStart()); p.IsRow(); p = rs.Next(p)) {
      StringSlice text;
      rs.GetText(p, text);
      rs.GetFormatted(p, text);
      rs.GetShortId(p, text);
      (void)rs.GetIcon(p);
      Check(rs.FromOrdinal(rs.Ordinal(p)).Get() == p.Get());
      ++rows;
    }
    Check(rows == rs.Count());
  }

  // Recounts from the cells themselves: for each pooled text, how many live rows of pooled columns
  // hold it. A text in two cells must have a use count of 2, and one that no cell holds a count of
  // 0, so both a lost and a leftover use are caught.
  void CheckPoolCounts() {
    const DatabaseStringPool& pool = m_database->Pool();
    std::vector<uint32_t> held(pool.Count(), 0);
    for (int32_t t = m_database->FirstTable(); t != DatabaseEngine::kNoTable; t = m_database->NextTable(t)) {
      const DatabaseTable& table = *m_database->GetTable(t);
      for (int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
        if (table.ColumnType(c) != CellType::kPooledString) {
          continue;
        }
        for (uint32_t row = table.FirstRow(); row != TableAccess::kNoRow; row = table.NextRow(row)) {
          const uint32_t index = table.GetPooledIndex(row, c);
          // An empty cell holds no pool entry and adds to no count.
          if (index != DatabaseColumn::kNoText) {
            // Must come before the increment, which would otherwise write outside the vector.
            Check(index < held.size());
            ++held[index];
          }
        }
      }
    }
    for (uint32_t index = 0; index < pool.Count(); ++index) {
      Check(pool.UseCount(index) == held[index]);
    }
  }

  fuzz::ByteReader& m_in;
  RefPtr<Database> m_database;
  // Each entry is a counted reference that this class must release once.
  std::vector<DatabaseRecordSet*> m_recordSets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) {
    return 0;
  }
  // Declared before the session, which keeps a reference to it.
  fuzz::ByteReader input(data, size);
  Session session(input);
  // Each step reads at least its operation byte, so the loop ends; the last step may ask for more
  // bytes than are left.
  while (!input.AtEnd()) {
    session.Step();
  }
  // Runs while the record sets left open still stand on the database.
  session.CheckImage(true);
  return 0;
}
