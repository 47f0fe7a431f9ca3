// The table grid's rows and cells, and the placement of every cell on the
// grid.
#include "core/table/TableGrid.h"

#include <algorithm>

namespace nubrio {

void TableGrid::Clear() {
  m_rows.SetCount(0);
  m_cells.SetCount(0);
  m_columnCount = 0;
  m_rowCount = 0;
  m_ownRows = 0;
  m_minimumWidth = 0;
  m_widthSpec = TableGridCell::kAutomatic;
  m_heightSpec = TableGridCell::kAutomatic;
}

// Whatever the caller put in firstCell and cellCount is replaced: a row's cells are one unbroken
// run of m_cells, which starts at the current end.
bool TableGrid::AddRow(const TableGridRow& row) {
  TableGridRow added = row;
  added.firstCell = m_cells.Count();
  added.cellCount = 0;
  return m_rows.Append(added) != PagedArray::kNoIndex;
}

void TableGrid::RemoveLastRow() {
  if (m_rows.Count() == 0) {
    return;
  }
  const TableGridRow& last = m_rows.Get(m_rows.Count() - 1);
  // The last row's run ends m_cells, so cutting at its firstCell drops just its cells. The cells
  // go first because last refers into m_rows.
  m_cells.SetCount(last.firstCell);
  m_rows.SetCount(m_rows.Count() - 1);
}

std::uint32_t TableGrid::AddCell(const TableGridCell& cell) {
  if (m_rows.Count() == 0 && !AddRow(TableGridRow{})) {
    return PagedArray::kNoIndex;
  }
  TableGridCell added = cell;
  added.columnSpan = std::clamp<std::uint32_t>(cell.columnSpan, 1, kMaxColumnSpan);
  added.rowSpan = std::clamp<std::uint32_t>(cell.rowSpan, 1, kMaxRowSpan);
  const std::uint32_t index = m_cells.Append(added);
  if (index != PagedArray::kNoIndex) {
    // Counted only once the append has succeeded, so the row's run always matches the stored
    // cells.
    ++m_rows.At(m_rows.Count() - 1).cellCount;
  }
  return index;
}

// Each row's cells go left to right into the first columns that no cell of
// a row above still holds; occupied[c] is the first row in which column c
// is free again.
bool TableGrid::Finish() {
  // Taken before the padding rows are appended below; a second Finish without Clear would count
  // those as own rows.
  m_ownRows = m_rows.Count();
  m_columnCount = 0;
  m_rowCount = m_ownRows;
  if (m_cells.Count() == 0) {
    return false;
  }
  IntArray occupied;
  if (!occupied.Fill(kMaxColumns, 0)) {
    return false;
  }
  for (std::uint32_t r = 0; r < m_ownRows; ++r) {
    const TableGridRow row = m_rows.Get(r);
    std::uint32_t column = 0;
    for (std::uint32_t i = row.firstCell; i < row.firstCell + row.cellCount; ++i) {
      TableGridCell& cell = m_cells.At(i);
      // With a cell of rowSpan 2 in column 0 of row 0, occupied[0] is 2, so the first cell of row
      // 1 moves on to column 1.
      while (column < kMaxColumns && occupied.Get(column) > r) {
        ++column;
      }
      if (column >= kMaxColumns) {
        return false;
      }
      std::uint32_t span = 1;
      const std::uint32_t wanted = std::min<std::uint32_t>(cell.columnSpan, kMaxColumns - column);
      // The span stops at the first held column: a cell at column 0 that wants 3 columns while
      // column 2 is held gets 2.
      while (span < wanted && occupied.Get(column + span) <= r) {
        ++span;
      }
      cell.column = column;
      cell.row = r;
      cell.columnSpan = span;
      // A span may reach past the last own row: rowSpan 3 in row 1 of a two-row table gives 4, so
      // m_rowCount becomes 4 and two empty rows are appended.
      const std::uint32_t freeFrom = r + cell.rowSpan;
      for (std::uint32_t c = column; c < column + span; ++c) {
        occupied.At(c) = freeFrom;
      }
      column += span;
      m_columnCount = std::max(m_columnCount, column);
      m_rowCount = std::max(m_rowCount, freeFrom);
    }
  }
  // Rows that only row spans reach are empty rows of their own.
  while (m_rows.Count() < m_rowCount) {
    if (!AddRow(TableGridRow{})) {
      return false;
    }
  }
  return m_columnCount != 0;
}

std::int32_t TableGrid::ResolveCellSize(std::uint32_t spec, std::int32_t padding, std::int32_t base,
                                        std::int32_t reference) const {
  const std::uint32_t length = spec & IntArray::kValueMask;
  const std::int32_t resolved = m_resolve != nullptr ? m_resolve(length, base, reference) : 0;
  // A percentage already includes the padding, other units have it added: with padding 10, a
  // resolved 100 stays 100 as a percentage and becomes 110 in pixels.
  if ((spec & TableGridCell::kUnitBits) == TableGridCell::kPercent) {
    return std::max(resolved, padding);
  }
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{resolved} + padding, 0, std::int64_t{IntArray::kValueMask}));
}

// The largest gap on each boundary between columns (or rows), in pixels.
bool TableGrid::CollectGaps(bool columns, IntArray& gaps) const {
  // Needs the positions written by Finish. A grid of n columns has n + 1 boundaries, the outer
  // edges included.
  const std::uint32_t count = columns ? m_columnCount : m_rowCount;
  if (!gaps.Fill(count + 1, 0)) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_cells.Count(); ++i) {
    const TableGridCell& cell = m_cells.Get(i);
    const std::uint32_t first = columns ? cell.column : cell.row;
    const std::uint32_t span = columns ? cell.columnSpan : cell.rowSpan;
    // The shift turns 16ths into whole pixels, rounding down: 40 becomes 2.
    const std::int32_t before = std::clamp((columns ? cell.gapLeft : cell.gapTop) >> 4, 0, kMaxGap);
    const std::int32_t after = std::clamp((columns ? cell.gapRight : cell.gapBottom) >> 4, 0, kMaxGap);
    const std::uint32_t end = std::min(first + span, count);
    // Gaps that meet on a boundary are not added up: 5 pixels after one cell and 3 before the next
    // leave 5. A spanning cell touches only its two outer boundaries.
    gaps.At(first) = std::max<std::uint32_t>(gaps.Get(first), static_cast<std::uint32_t>(before));
    gaps.At(end) = std::max<std::uint32_t>(gaps.Get(end), static_cast<std::uint32_t>(after));
  }
  return true;
}

}  // namespace nubrio
