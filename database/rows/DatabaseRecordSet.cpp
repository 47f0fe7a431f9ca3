/*
 * Moves over the live rows of one database table, finds rows by a column's value, and gives texts,
 * icons and ordinals for them. A position is a row number or one of two marks, before the start
 * and at the end; where a walk or search runs out, the table's kNoRow becomes one of these marks.
 * FindFirst stores what to look for, and FindNext goes on from m_position, so a move between the
 * two changes where the search resumes.
 */
#include "database/rows/DatabaseRecordSet.h"

namespace nubrio {

namespace {

// The image ids a list draws for the icon numbers 0 to 3.
constexpr std::uint32_t kIconImages[] = {224, 225, 231, 230};

}  // namespace

DatabaseRecordSet::DatabaseRecordSet(Database& database, std::int32_t table)
    : m_tableIndex(table), m_database(&database) {
  // Counts this record set as a user of the table; the destructor takes the count back.
  GetTable().AddUse();
}

DatabaseRecordSet::~DatabaseRecordSet() {
  DetachFromValues();
  GetTable().DropUse();
}

bool DatabaseRecordSet::IsEof() const {
  // A row number at or beyond the row count is the end too: with 5 rows, position 5 is.
  return m_position == RowPosition::kAtEnd || m_position >= GetTable().RowCount();
}

// Works on the position given and leaves m_position alone. The end stays the end, and before the
// start leads to the first row.
RowPosition DatabaseRecordSet::Next(const RowPosition& position) {
  const DatabaseTable& table = GetTable();
  const std::uint32_t index = position.Get();
  if (index == RowPosition::kAtEnd) {
    return position;
  }
  const std::uint32_t row = index == RowPosition::kBeforeStart ? table.FirstRow() : table.NextRow(index);
  return RowPosition::At(row == TableAccess::kNoRow ? RowPosition::kAtEnd : row);
}

RowPosition DatabaseRecordSet::Previous(const RowPosition& position) {
  const DatabaseTable& table = GetTable();
  const std::uint32_t index = position.Get();
  if (index == RowPosition::kBeforeStart) {
    return position;
  }
  // The mirror of Next: the end leads to the last row, and running out gives the mark before the
  // start.
  const std::uint32_t row = index == RowPosition::kAtEnd ? table.LastRow() : table.PreviousRow(index);
  return RowPosition::At(row == TableAccess::kNoRow ? RowPosition::kBeforeStart : row);
}

// The row after r mod n, so a table whose one live row is row 0 lands on it
// by wrapping.
void DatabaseRecordSet::MoveRandom() {
  const DatabaseTable& table = GetTable();
  const std::uint32_t rows = table.RowCount();
  if (rows == 0) {
    m_position = RowPosition::kAtEnd;
    return;
  }
  // With 5 live rows a draw of 2 lands on row 3, and a draw of 4 finds no later row and wraps to
  // the first.
  std::uint32_t row = table.NextRow(m_random.Next() % rows);
  row = row == TableAccess::kNoRow ? table.FirstRow() : row;
  m_position = row == TableAccess::kNoRow ? RowPosition::kAtEnd : row;
}

bool DatabaseRecordSet::AddNew() {
  const std::uint32_t row = GetTable().AddNew();
  // When no row can be added the position stays where it was.
  if (row == TableAccess::kNoRow) {
    return false;
  }
  m_position = row;
  return true;
}

// Only a live row: one that another record set deleted has let go of its
// cells already.
bool DatabaseRecordSet::Delete() {
  if (!IsOnRow()) {
    return false;
  }
  GetTable().DeleteRow(m_position);
  // m_position still holds the deleted row's number, and the move goes on from there.
  MoveNext();
  return true;
}

std::uint32_t DatabaseRecordSet::FindFirst(std::u16string_view column, const StringSlice& text,
                                           std::uint32_t number) {
  const std::int32_t found = GetTable().FindColumn(column);
  // An unknown column leaves the position and the stored search as they were.
  if (found == TableAccess::kNoColumn) {
    return RowPosition::kAtEnd;
  }
  m_findColumn = found;
  m_findText = text;
  m_findNumber = number;
  m_position = RowPosition::kBeforeStart;
  return FindNext();
}

std::uint32_t DatabaseRecordSet::FindNext() {
  const DatabaseTable& table = GetTable();
  std::uint32_t from = 0;
  if (m_position == RowPosition::kAtEnd || m_findColumn == TableAccess::kNoColumn) {
    // Starting at the row count leaves no rows to search, so at the end, or with no column stored,
    // the result is kAtEnd.
    from = table.RowCount();
  } else if (m_position != RowPosition::kBeforeStart) {
    // Starts after the current row, so a match on row 4 is not found again: the search resumes at
    // row 5.
    from = m_position + 1;
  }
  const std::uint32_t row = table.FindRow(from, m_findColumn, m_findText.View(), m_findNumber);
  m_position = row == TableAccess::kNoRow ? RowPosition::kAtEnd : row;
  return m_position;
}

bool DatabaseRecordSet::NamedText(std::uint32_t row, std::u16string_view name, StringSlice& text) const {
  const DatabaseTable& table = GetTable();
  const std::int32_t column = table.FindColumn(name);
  // On false text is left untouched, so callers clear it themselves. The column's type is tested
  // before its cell is looked at, as the name may not be in the table.
  if (!table.IsLiveRow(row) || !table.IsStringColumn(column) || table.IsNull(row, column)) {
    return false;
  }
  text = table.GetString(row, column);
  return true;
}

void DatabaseRecordSet::GetText(const RowPosition& position, StringSlice& text) {
  const DatabaseTable& table = GetTable();
  const std::uint32_t row = position.Get();
  text.Release();
  for (std::int32_t c = table.FirstColumn(); c != TableAccess::kNoColumn; c = table.NextColumn(c)) {
    if (table.IsStringColumn(c)) {
      if (table.IsLiveRow(row) && !table.IsNull(row, c)) {
        text = table.GetString(row, c);
      }
      // Only the first string column counts: if its cell is null the text stays empty, and no
      // later column is tried.
      return;
    }
  }
}

void DatabaseRecordSet::GetFormatted(const RowPosition& position, StringSlice& text) {
  const std::uint32_t row = position.Get();
  // An empty "formatted" cell is treated like a missing one and gives way to "orth".
  if (NamedText(row, u"formatted", text) && !text.IsEmpty()) {
    return;
  }
  if (!NamedText(row, u"orth", text)) {
    text.Release();
  }
}

std::uint32_t DatabaseRecordSet::GetIcon(const RowPosition& position) {
  const DatabaseTable& table = GetTable();
  const std::uint32_t row = position.Get();
  const std::int32_t column = table.FindColumn(u"icon");
  if (!table.IsLiveRow(row) || !table.IsNumberColumn(column) || table.IsNull(row, column)) {
    return kNoIcon;
  }
  const std::uint32_t icon = table.GetNumber(row, column);
  // Numbers beyond the list pass through as they are: 2 gives 231, but 7 stays 7.
  return icon < std::size(kIconImages) ? kIconImages[icon] : icon;
}

void DatabaseRecordSet::GetShortId(const RowPosition& position, StringSlice& text) {
  if (!NamedText(position.Get(), u"shortid", text)) {
    text.Release();
  }
}

// With next set, gives the name of the table after this one, wrapping to the first, and fails if
// that leads back to the same table. The record set stays on its own table.
bool DatabaseRecordSet::GetTableName(StringSlice& name, bool next) {
  std::int32_t table = m_tableIndex;
  if (next) {
    table = m_database->NextTable(m_tableIndex);
    table = table == DatabaseEngine::kNoTable ? m_database->FirstTable() : table;
    if (table == m_tableIndex) {
      return false;
    }
  }
  name = m_database->TableName(table);
  return true;
}

void DatabaseRecordSet::GetTitle(StringSlice& title) { title = m_database->GetTitleText(); }

std::uint32_t DatabaseRecordSet::Ordinal(const RowPosition& position) {
  return GetTable().LiveRowOrdinal(position.Get());
}

RowPosition DatabaseRecordSet::FromOrdinal(std::uint32_t ordinal) {
  // Values from kAtEnd up are taken as position marks, not as ordinals to look up.
  if (ordinal >= RowPosition::kAtEnd) {
    return RowPosition::At(ordinal);
  }
  const std::uint32_t row = GetTable().RowFromOrdinal(ordinal);
  return RowPosition::At(row == TableAccess::kNoRow ? RowPosition::kAtEnd : row);
}

std::uint32_t DatabaseRecordSet::IndexOf(const RowPosition& position) {
  if (!position.IsRow()) {
    return kUnknown;
  }
  // Ordinal 1 becomes index 0.
  return Ordinal(position) - 1;
}

}  // namespace nubrio
