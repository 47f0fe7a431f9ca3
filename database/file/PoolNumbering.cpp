/*
 * Gives each pooled text in use a dense file number and keeps the map both ways, with a use count
 * for each number. Build counts the never-set cells first, then walks the pool once, and folds
 * those cells into the first used empty text or, failing that, into an extra entry at the end.
 */
#include "database/file/PoolNumbering.h"

#include "database/engine/Database.h"

namespace nubrio {

bool PoolNumbering::Build(const Database& database) {
  const DatabaseStringPool& pool = database.Pool();
  m_numbers.SetCount(0);
  m_entries.SetCount(0);
  m_uses.SetCount(0);
  m_unsetNumber = kNone;
  if (!m_numbers.Reserve(pool.Count())) {
    return false;
  }
  const std::uint32_t unsetCells = CountUnsetCells(database);
  for (std::uint32_t index = 0; index < pool.Count(); ++index) {
    const std::uint32_t uses = pool.UseCount(index);
    // Uses of 2, 0 and 5 give pool indexes 0 and 2 the file numbers 0 and 1; index 1 gets none.
    if (uses == 0) {
      m_numbers.At(index) = kNone;
      continue;
    }
    const std::uint32_t number = m_entries.Count();
    // Only the first used empty text takes the unset cells: with 3 uses of its own and 4 unset
    // cells its count becomes 7.
    const bool emptyText = pool.Text(index).IsEmpty() && m_unsetNumber == kNone && unsetCells > 0;
    if (m_entries.Append(index) == PagedArray::kNoIndex ||
        m_uses.Append(uses + (emptyText ? unsetCells : 0)) == PagedArray::kNoIndex) {
      return false;
    }
    m_unsetNumber = emptyText ? number : m_unsetNumber;
    m_numbers.At(index) = number;
  }
  if (unsetCells > 0 && m_unsetNumber == kNone) {
    m_unsetNumber = m_entries.Count();
    return m_entries.Append(kNone) != PagedArray::kNoIndex &&
           m_uses.Append(unsetCells) != PagedArray::kNoIndex;
  }
  return true;
}

std::uint32_t PoolNumbering::CountUnsetCells(const Database& database) {
  std::uint32_t cells = 0;
  for (std::int32_t t = database.FirstTable(); t != DatabaseEngine::kNoTable; t = database.NextTable(t)) {
    const DatabaseTable& table = *database.GetTable(t);
    for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
      // Cells of the flagged columns are null until set.
      if (c < DatabaseTable::kFlaggedColumns || table.ColumnType(c) != CellType::kPooledString) {
        continue;
      }
      for (std::uint32_t row = table.FirstRow(); row != TableAccess::kNoRow; row = table.NextRow(row)) {
        cells += table.GetPooledIndex(row, c) == DatabaseColumn::kNoText && !table.IsNull(row, c) ? 1 : 0;
      }
    }
  }
  return cells;
}

}  // namespace nubrio
