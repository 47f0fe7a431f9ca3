/*
 * Holds a table's rows as parallel storage: one flag byte per row, and a cell per row in each used
 * column. Rows and columns keep their numbers for life: deleting a row sets a flag and removing a
 * column frees its slot, which AddField may reuse. The setters and ClearValue change a cell and
 * then its value bit, so reads can tell null from a stored zero or empty text. Growth is charged
 * to the shared string pool first and refunded if it fails, and searches walk the flags and cells
 * together.
 */
#include "database/engine/DatabaseTable.h"

#include <cstring>
#include <new>

#include "database/engine/DatabaseStringPool.h"

namespace nubrio {

namespace {

constexpr std::uint8_t kDeletedBit = DatabaseTable::kDeletedFlag;

// The searches below take a result of 0 to mean that the column has no value bit, so its cells are
// not tested for null.
constexpr std::uint8_t ValueBit(std::int32_t column) { return DatabaseTable::ValueFlag(column); }

// What a cell adds to a row, and a row's flag byte, as the database's cap
// counts them.
constexpr std::uint64_t kCellBytes = 4;
constexpr std::uint64_t kRowFlagBytes = 1;

bool SameUnits(const StringSlice& cell, std::u16string_view text) {
  // Lengths are compared first, and empty texts never reach memcmp, whose pointers must be valid
  // even for zero bytes.
  return cell.Length() == text.size() &&
         (text.empty() || std::memcmp(cell.Data(), text.data(), text.size() * sizeof(char16_t)) == 0);
}

}  // namespace

DatabaseTable::~DatabaseTable() {
  // Free slots still own a DatabaseColumn, so each entry is deleted whether used or not.
  for (std::uint32_t i = 0; i < m_columns.Count(); ++i) {
    delete static_cast<DatabaseColumn*>(m_columns.Get(i));
  }
}

bool DatabaseTable::SetName(const StringSlice& name) {
  m_name = name;
  return m_name.MakeUnique() || name.IsEmpty();
}

// Gives null for a negative index, one past the end and a free slot alike, so callers need a
// single check.
const DatabaseColumn* DatabaseTable::ColumnAt(std::int32_t column) const {
  if (column < 0 || static_cast<std::uint32_t>(column) >= m_columns.Count()) {
    return nullptr;
  }
  const auto* found = static_cast<const DatabaseColumn*>(m_columns.Get(static_cast<std::uint32_t>(column)));
  return found->IsUsed() ? found : nullptr;
}

DatabaseColumn* DatabaseTable::ColumnAt(std::int32_t column) {
  return const_cast<DatabaseColumn*>(static_cast<const DatabaseTable*>(this)->ColumnAt(column));
}

std::int32_t DatabaseTable::NextUsedColumn(std::int32_t from) const {
  // A negative start becomes a huge unsigned number and finds nothing.
  for (auto c = static_cast<std::uint32_t>(from); c < m_columns.Count(); ++c) {
    if (static_cast<const DatabaseColumn*>(m_columns.Get(c))->IsUsed()) {
      return static_cast<std::int32_t>(c);
    }
  }
  return kNoColumn;
}

StringSlice DatabaseTable::ColumnName(std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  return found != nullptr ? found->Name() : StringSlice();
}

std::int32_t DatabaseTable::FindColumn(std::u16string_view name) const {
  for (std::int32_t c = FirstColumn(); c != kNoColumn; c = NextColumn(c)) {
    if (ColumnAt(c)->Name().View() == name) {
      return c;
    }
  }
  return kNoColumn;
}

bool DatabaseTable::IsUsedColumn(std::int32_t column) const { return ColumnAt(column) != nullptr; }

CellType DatabaseTable::ColumnType(std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  // kString is also the answer for a free slot, so it does not prove that the column exists;
  // IsUsedColumn does.
  return found != nullptr ? found->Type() : CellType::kString;
}

bool DatabaseTable::IsNumberColumn(std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  return found != nullptr && found->HoldsNumbers();
}

bool DatabaseTable::IsStringColumn(std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  return found != nullptr && found->HoldsText();
}

std::uint32_t DatabaseTable::UsedColumnCount() const {
  std::uint32_t used = 0;
  for (std::int32_t c = FirstColumn(); c != kNoColumn; c = NextColumn(c)) {
    ++used;
  }
  return used;
}

std::uint32_t DatabaseTable::NextLiveRow(std::uint32_t from) const {
  for (std::uint32_t row = from; row < m_rowCount; ++row) {
    if ((m_flags.Get(row) & kDeletedBit) == 0) {
      return row;
    }
  }
  return kNoRow;
}

// The search starts below the given row, and a value past the end is cut to the row count, so it
// finds the last live row. Testing row - 1 lets the unsigned loop stop at 0 without wrapping.
std::uint32_t DatabaseTable::PreviousLiveRow(std::uint32_t before) const {
  for (std::uint32_t row = before < m_rowCount ? before : m_rowCount; row > 0; --row) {
    if ((m_flags.Get(row - 1) & kDeletedBit) == 0) {
      return row - 1;
    }
  }
  return kNoRow;
}

std::uint32_t DatabaseTable::NextRow(std::uint32_t row) const {
  // The range check comes first so that row + 1 cannot wrap round to row 0.
  return row >= m_rowCount ? kNoRow : NextLiveRow(row + 1);
}

std::uint32_t DatabaseTable::PreviousRow(std::uint32_t row) const { return PreviousLiveRow(row); }

bool DatabaseTable::IsNull(std::uint32_t row, std::int32_t column) const {
  // Columns from kFlaggedColumns on have no value bit and never count as null, even for a row past
  // the end.
  if (column >= kFlaggedColumns) {
    return false;
  }
  return row >= m_rowCount || (m_flags.Get(row) & ValueBit(column)) == 0;
}

std::uint32_t DatabaseTable::GetNumber(std::uint32_t row, std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  // A null cell also reads as 0, so callers that care must ask IsNull.
  return found != nullptr && found->HoldsNumbers() && row < m_rowCount ? found->Word(row) : 0;
}

// A pooled cell that was never set holds no index: it reads as an empty
// text, never as a text of the pool.
StringSlice DatabaseTable::GetString(std::uint32_t row, std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  if (found == nullptr || row >= m_rowCount) {
    return {};
  }
  if (found->Type() == CellType::kString) {
    return found->Text(row);
  }
  if (found->Type() == CellType::kPooledString) {
    const std::uint32_t index = found->Word(row);
    // The marker kNoText is larger than any pool index and fails this test.
    return index < m_pool.Count() ? m_pool.Text(index) : StringSlice();
  }
  return {};
}

std::uint32_t DatabaseTable::GetPooledIndex(std::uint32_t row, std::int32_t column) const {
  const DatabaseColumn* found = ColumnAt(column);
  return found != nullptr && found->Type() == CellType::kPooledString && row < m_rowCount
             ? found->Word(row)
             : DatabaseColumn::kNoText;
}

// Takes the first free slot before appending a new one, so a new column may come before older ones
// in slot order. If charging or creating fails, an appended slot stays behind as a free one for a
// later call.
std::int32_t DatabaseTable::AddField(const StringSlice& name, std::uint32_t type) {
  if (!IsCellType(type) || FindColumn(name.View()) != kNoColumn) {
    return kNoColumn;
  }
  std::int32_t slot = kNoColumn;
  for (std::uint32_t c = 0; c < m_columns.Count() && slot == kNoColumn; ++c) {
    slot = static_cast<const DatabaseColumn*>(m_columns.Get(c))->IsUsed() ? kNoColumn
                                                                          : static_cast<std::int32_t>(c);
  }
  if (slot == kNoColumn) {
    // Slots are handed out as signed 32-bit numbers, so the count must stay within their range.
    if (m_columns.Count() >= 0x7FFFFFFF) {
      return kNoColumn;
    }
    auto* column = new (std::nothrow) DatabaseColumn;
    if (column == nullptr) {
      return kNoColumn;
    }
    if (m_columns.Append(column) == PagedArray::kNoIndex) {
      delete column;
      return kNoColumn;
    }
    slot = static_cast<std::int32_t>(m_columns.Count() - 1);
  }
  // Deleted rows count too, since their cells are made as well: 1000 rows cost 4000 bytes, even in
  // a column of single bytes.
  const std::uint64_t cells = kCellBytes * m_rowCount;
  if (!m_pool.Charge(cells)) {
    return kNoColumn;
  }
  auto* column = static_cast<DatabaseColumn*>(m_columns.Get(static_cast<std::uint32_t>(slot)));
  if (!column->Create(name, type, m_rowCount)) {
    m_pool.Refund(cells);
    return kNoColumn;
  }
  return slot;
}

std::uint32_t DatabaseTable::RemoveField(std::u16string_view name) {
  const std::int32_t column = FindColumn(name);
  if (column == kNoColumn) {
    return 1;
  }
  DeleteColumn(column);
  return 0;
}

// The slot's value bits go with the column: a column that reuses the slot
// starts null in every row.
void DatabaseTable::DeleteColumn(std::int32_t column) {
  DatabaseColumn* found = ColumnAt(column);
  if (found == nullptr) {
    return;
  }
  // The uses and text bytes are given back before Free destroys the cells that tell how much to
  // return.
  if (found->Type() == CellType::kPooledString) {
    // Live rows are enough here, because DeleteRow has already dropped the uses of the deleted
    // ones.
    for (std::uint32_t row = NextLiveRow(0); row != kNoRow; row = NextLiveRow(row + 1)) {
      m_pool.DropUse(found->Word(row));
    }
  } else if (found->Type() == CellType::kString) {
    for (std::uint32_t row = 0; row < m_rowCount; ++row) {
      m_pool.Refund(DatabaseStringPool::TextBytes(found->Text(row).Length()));
    }
  }
  m_pool.Refund(kCellBytes * m_rowCount);
  found->Free();
  // A bit of 0x04 gives the mask 0xFB, which spares the deleted flag and the other columns' bits.
  // A column without a bit gives 0xFF and changes nothing.
  const std::uint8_t keep = static_cast<std::uint8_t>(~ValueBit(column));
  for (std::uint32_t row = 0; row < m_rowCount; ++row) {
    m_flags.At(row) &= keep;
  }
}

// Always appends and never reuses a deleted row, so row numbers held elsewhere keep their meaning.
// The row becomes visible when m_rowCount is raised, after its storage is complete.
std::uint32_t DatabaseTable::AddNew() {
  const std::uint32_t row = m_rowCount;
  // A table with three used columns charges 1 + 4 * 3 = 13 bytes for each row.
  const std::uint64_t bytes = kRowFlagBytes + kCellBytes * UsedColumnCount();
  // The limit keeps row numbers clear of kNoRow and of kNoRow - 1, which LiveRowOrdinal passes
  // through unchanged.
  if (row >= kNoRow - 2 || !m_pool.Charge(bytes)) {
    return kNoRow;
  }
  if (!m_flags.Reserve(std::uint64_t{row} + 1)) {
    m_pool.Refund(bytes);
    return kNoRow;
  }
  for (std::uint32_t c = 0; c < m_columns.Count(); ++c) {
    auto* column = static_cast<DatabaseColumn*>(m_columns.Get(c));
    if (column->IsUsed() && !column->AddCell(row)) {
      // Columns up to and including the failed one may have grown. Their cells at this row are
      // released, while the reserved space stays for the next attempt.
      for (std::uint32_t before = 0; before <= c; ++before) {
        auto* grown = static_cast<DatabaseColumn*>(m_columns.Get(before));
        if (grown->IsUsed()) {
          grown->DropCellsFrom(row);
        }
      }
      m_pool.Refund(bytes);
      return kNoRow;
    }
  }
  // The row starts live, with its flagged columns null.
  m_flags.At(row) = 0;
  m_rowCount = row + 1;
  ++m_liveRows;
  return row;
}

// Lets go of a cell's text but leaves numbers and the value bit alone; ClearValue deals with those
// itself.
void DatabaseTable::ReleaseCell(DatabaseColumn& column, std::uint32_t row) {
  if (column.Type() == CellType::kString) {
    m_pool.Refund(DatabaseStringPool::TextBytes(column.TextCell(row).Length()));
    column.TextCell(row).Release();
  } else if (column.Type() == CellType::kPooledString) {
    m_pool.DropUse(column.Word(row));
    // With the marker in place, releasing the cell again drops no further use.
    column.SetWord(row, DatabaseColumn::kNoText);
  }
}

void DatabaseTable::DeleteRow(std::uint32_t row) {
  // Refusing a row that is already deleted keeps m_liveRows from being lowered twice.
  if (!IsLiveRow(row)) {
    return;
  }
  // Only the texts' bytes and uses are returned. The row's charge for cells and flag byte stays,
  // because the row keeps its place.
  for (std::int32_t c = FirstColumn(); c != kNoColumn; c = NextColumn(c)) {
    ReleaseCell(*ColumnAt(c), row);
  }
  m_flags.At(row) |= kDeletedBit;
  --m_liveRows;
}

// Counts the live rows up to and including this one, so the first is 1. With rows 0 to 4 and row 1
// deleted, row 3 gives 3. A deleted row gives the number of live rows before it, and a row past
// the end gives the total.
std::uint32_t DatabaseTable::LiveRowOrdinal(std::uint32_t row) const {
  if (row >= kNoRow - 1) {
    return row;
  }
  if (row >= m_rowCount) {
    return m_liveRows;
  }
  // Without deleted rows the answer follows from the index, which saves the walk.
  if (m_liveRows == m_rowCount) {
    return row + 1;
  }
  std::uint32_t ordinal = 0;
  for (std::uint32_t r = 0; r <= row; ++r) {
    ordinal += (m_flags.Get(r) & kDeletedBit) == 0 ? 1 : 0;
  }
  return ordinal;
}

// The inverse of LiveRowOrdinal for live rows: with row 1 of five deleted, n = 3 counts rows 0, 2
// and 3 and gives 3. Zero, or a number above the live count, gives kNoRow.
std::uint32_t DatabaseTable::RowFromOrdinal(std::uint32_t n) const {
  if (n == 0 || n > m_liveRows) {
    return kNoRow;
  }
  if (m_liveRows == m_rowCount) {
    return n - 1;
  }
  std::uint32_t seen = 0;
  for (std::uint32_t row = 0; row < m_rowCount; ++row) {
    // The count rises for live rows alone, because the deleted test cuts the expression short.
    if ((m_flags.Get(row) & kDeletedBit) == 0 && ++seen == n) {
      return row;
    }
  }
  return kNoRow;
}

// Bits follow the order of the used columns, not their slot numbers. With slots 0, 2 and 3 in use
// and slot 3 null, bit 2 is set and the mask is 4. Columns after the eighth used one are left out.
std::uint32_t DatabaseTable::NullMask(std::uint32_t row) const {
  std::uint32_t mask = 0;
  std::uint32_t bit = 0;
  for (std::int32_t c = FirstColumn(); c != kNoColumn && bit < 8; c = NextColumn(c), ++bit) {
    mask |= IsNull(row, c) ? 1u << bit : 0;
  }
  return mask;
}

void DatabaseTable::MarkValue(std::uint32_t row, std::int32_t column, bool holds) {
  // Does no range check of its own, so callers must have made sure that the row exists.
  std::uint8_t& flags = m_flags.At(row);
  flags = holds ? static_cast<std::uint8_t>(flags | ValueBit(column))
                : static_cast<std::uint8_t>(flags & ~ValueBit(column));
}

// A pooled cell takes its new text before it lets go of the old one, so a
// failed store leaves the cell as it was.
bool DatabaseTable::SetString(std::uint32_t row, std::int32_t column, std::u16string_view text) {
  DatabaseColumn* found = ColumnAt(column);
  if (found == nullptr || !IsLiveRow(row)) {
    return false;
  }
  if (found->Type() == CellType::kString) {
    StringSlice packed;
    // The new text is charged before the old one is refunded, so replacing a text needs room for
    // both for a moment, and a refusal leaves the old text in place.
    if (!m_pool.PackText(text, packed)) {
      return false;
    }
    m_pool.Refund(DatabaseStringPool::TextBytes(found->TextCell(row).Length()));
    found->TextCell(row) = std::move(packed);
  } else if (found->Type() == CellType::kPooledString) {
    const std::uint32_t index = m_pool.Intern(text, false);
    if (index == DatabaseStringPool::kNone) {
      return false;
    }
    // Storing the same text again raises its count from 1 to 2 here and then brings it back to 1.
    m_pool.DropUse(found->Word(row));
    found->SetWord(row, index);
  } else {
    return false;
  }
  MarkValue(row, column, true);
  return true;
}

bool DatabaseTable::SetNumber(std::uint32_t row, std::int32_t column, std::uint32_t value) {
  DatabaseColumn* found = ColumnAt(column);
  if (found == nullptr || !found->HoldsNumbers() || !IsLiveRow(row)) {
    return false;
  }
  // A byte column keeps the low eight bits, so 256 is stored as 0 and still counts as a value.
  found->SetWord(row, value);
  MarkValue(row, column, true);
  return true;
}

bool DatabaseTable::SetPooledIndex(std::uint32_t row, std::int32_t column, std::uint32_t index) {
  DatabaseColumn* found = ColumnAt(column);
  // The index must name a pooled text; the kNoText marker is refused as well, and ClearValue is
  // the way to empty a cell.
  if (found == nullptr || found->Type() != CellType::kPooledString || !IsLiveRow(row) ||
      index >= m_pool.Count()) {
    return false;
  }
  // The new use is added before the old one is dropped, so setting the same index again never
  // takes its count through zero.
  m_pool.AddUse(index);
  m_pool.DropUse(found->Word(row));
  found->SetWord(row, index);
  MarkValue(row, column, true);
  return true;
}

void DatabaseTable::ClearValue(std::uint32_t row, std::int32_t column) {
  DatabaseColumn* found = ColumnAt(column);
  if (found == nullptr || !IsLiveRow(row)) {
    return;
  }
  ReleaseCell(*found, row);
  if (found->HoldsNumbers()) {
    // ReleaseCell leaves numbers alone, so the old one is reset here; otherwise GetNumber would
    // still return it for a null cell.
    found->SetWord(row, 0);
  }
  MarkValue(row, column, false);
}

// Searches upwards from the given row, that row included, and picks the comparison by column type:
// text columns use text, number columns use number, and pooled columns turn text into an index
// first. Deleted rows and null cells never match.
std::uint32_t DatabaseTable::FindRow(std::uint32_t from, std::int32_t column, std::u16string_view text,
                                     std::uint32_t number) const {
  const DatabaseColumn* found = ColumnAt(column);
  if (found == nullptr) {
    return kNoRow;
  }
  if (found->Type() == CellType::kString) {
    return FindTextRow(from, *found, column, text);
  }
  // A pooled text is found once in the pool; its cells then compare by
  // index. A cell without a text reads as an empty one.
  std::uint32_t alsoMatching = number;
  if (found->Type() == CellType::kPooledString) {
    number = m_pool.Find(text);
    // A text that the pool does not know cannot be in any cell, so the walk is skipped. The empty
    // text goes on, since cells without a text may match it.
    if (number == DatabaseStringPool::kNone && !text.empty()) {
      return kNoRow;
    }
    // For an empty text two cell values match, the index of a pooled empty text and the marker
    // kNoText. Otherwise both names hold the same number.
    alsoMatching = text.empty() ? DatabaseColumn::kNoText : number;
  } else if (found->Type() == CellType::kUByte && number > 0xFF) {
    return kNoRow;
  }
  const std::uint8_t valueBit = ValueBit(column);
  for (std::uint32_t row = from; row < m_rowCount; ++row) {
    const std::uint8_t flags = m_flags.Get(row);
    // Unset number cells hold 0, so without the value bit test a search for 0 would also find
    // nulls.
    if ((flags & kDeletedBit) != 0 || (valueBit != 0 && (flags & valueBit) == 0)) {
      continue;
    }
    const std::uint32_t cell = found->Word(row);
    if (cell == number || cell == alsoMatching) {
      return row;
    }
  }
  return kNoRow;
}

// Text cells have no shared index to compare, so each candidate row is compared unit by unit,
// exactly and with regard to case. The flags are tested first, which spares that work for deleted
// and null cells.
std::uint32_t DatabaseTable::FindTextRow(std::uint32_t from, const DatabaseColumn& column, std::int32_t index,
                                         std::u16string_view text) const {
  const std::uint8_t valueBit = ValueBit(index);
  for (std::uint32_t row = from; row < m_rowCount; ++row) {
    const std::uint8_t flags = m_flags.Get(row);
    if ((flags & kDeletedBit) == 0 && (valueBit == 0 || (flags & valueBit) != 0) &&
        SameUnits(column.Text(row), text)) {
      return row;
    }
  }
  return kNoRow;
}

}  // namespace nubrio
