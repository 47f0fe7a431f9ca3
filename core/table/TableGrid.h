#pragma once

// The rows and cells of one table while it is laid out. From the cells'
// size words and measured contents it finds the grid position of
// every cell, the width of every column, the height of every row and the
// rectangle of every cell, relative to the table's top left corner.
//
// Size words are length words: bit 30 marks an automatic size (for
// a cell, the rest then holds its measured content width), the unit bits
// 0x30000000 pick pixels, a multiple of a base (the font size) or a
// percentage; the caller's resolver turns them into pixels. Gaps between
// cells are kept in 16ths of a pixel.

#include <cstdint>

#include "core/containers/IntArray.h"
#include "core/containers/TypedPagedArray.h"

namespace nubrio {

// Turns a length word into pixels: base for relative units, reference for
// percentages.
using TableLengthResolver = std::int32_t (*)(std::uint32_t length, std::int32_t base, std::int32_t reference);

struct TableGridCell {
  static constexpr std::uint32_t kAutomatic = 0x40000000;
  static constexpr std::uint32_t kPercent = 0x20000000;
  static constexpr std::uint32_t kUnitBits = 0x30000000;

  // Given by the layout.
  std::uint32_t widthSpec = kAutomatic;
  std::uint32_t heightSpec = kAutomatic;
  // Padding and frame on each side, in pixels.
  std::int32_t padLeft = 0;
  std::int32_t padRight = 0;
  std::int32_t padTop = 0;
  std::int32_t padBottom = 0;
  std::int32_t gapLeft = 0;
  std::int32_t gapRight = 0;
  std::int32_t gapTop = 0;
  std::int32_t gapBottom = 0;
  std::int32_t minimumWidth = 0;
  std::int32_t contentHeight = 0;
  std::uint32_t columnSpan = 1;
  std::uint32_t rowSpan = 1;
  // Written by the grid.
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  [[nodiscard]] std::int32_t PaddingX() const { return padLeft + padRight; }
  [[nodiscard]] std::int32_t PaddingY() const { return padTop + padBottom; }
};

struct TableGridRow {
  std::uint32_t firstCell = 0;
  std::uint32_t cellCount = 0;
  std::uint32_t heightSpec = TableGridCell::kAutomatic;
};

class TableGrid {
 public:
  // Spans are held to these, so that a hostile span asks for no more
  // than a few megabytes; a table needing more columns is refused.
  static constexpr std::uint32_t kMaxColumnSpan = 1000;
  static constexpr std::uint32_t kMaxRowSpan = 65534;
  static constexpr std::uint32_t kMaxColumns = 1000;
  // Pixels between two cells at most, and the largest size of a cell.
  static constexpr std::int32_t kMaxGap = 0xFFFF;
  static constexpr std::int32_t kMaxSize = 0x3FFFFFFF;

  explicit TableGrid(TableLengthResolver resolver) : m_resolve(resolver) {}
  TableGrid(const TableGrid&) = delete;
  TableGrid& operator=(const TableGrid&) = delete;

  void Clear();
  void SetTableSpecs(std::uint32_t widthSpec, std::uint32_t heightSpec) {
    m_widthSpec = widthSpec;
    m_heightSpec = heightSpec;
  }

  // A new row; later cells belong to it. False when out of memory.
  [[nodiscard]] bool AddRow(const TableGridRow& row);
  // Drops the last row and its cells.
  void RemoveLastRow();
  // A cell of the last row (a row is begun when there is none); its index,
  // or kNoIndex when out of memory. Spans are clamped.
  [[nodiscard]] std::uint32_t AddCell(const TableGridCell& cell);

  // Places every cell on the grid and pads the rows to the row count.
  // False when out of memory, when the table has no cell or needs more
  // than kMaxColumns columns. A cell whose span meets a column still
  // taken from a row above keeps only the free columns before it.
  [[nodiscard]] bool Finish();

  // Column widths within the available width (in: the available width,
  // out: the table's), and the cells' x and width. False when out of
  // memory.
  [[nodiscard]] bool LayoutWidth(std::int32_t& width, std::int32_t base);
  // Row heights within the available height (in: available, out: the
  // table's height over the rows that fit), the cells' y and height.
  // breakRows, when given, lists in rising order the rows before which the
  // table may be cut; fitting is the number of rows that fit.
  [[nodiscard]] bool LayoutHeight(std::int32_t& height, std::uint32_t& fitting, std::int32_t base,
                                  const IntArray* breakRows);

  [[nodiscard]] std::uint32_t RowCount() const { return m_rowCount; }
  [[nodiscard]] std::uint32_t ColumnCount() const { return m_columnCount; }
  [[nodiscard]] std::uint32_t CellCount() const { return m_cells.Count(); }
  // Rows added by the layout, before the padding rows of row spans.
  [[nodiscard]] std::uint32_t OwnRowCount() const { return m_ownRows; }
  [[nodiscard]] TableGridCell& CellAt(std::uint32_t i) { return m_cells.At(i); }
  [[nodiscard]] const TableGridCell& Cell(std::uint32_t i) const { return m_cells.Get(i); }
  [[nodiscard]] const TableGridRow& Row(std::uint32_t i) const { return m_rows.Get(i); }
  [[nodiscard]] std::uint32_t LastRowIndex() const { return m_rows.Count() == 0 ? kNone : m_rows.Count() - 1; }
  [[nodiscard]] std::int32_t ColumnWidth(std::uint32_t c) const { return m_columnWidths.Value(c); }
  [[nodiscard]] std::int32_t RowHeight(std::uint32_t r) const { return m_rowHeights.Value(r); }
  // The top of row r (r = the row count: the table's bottom), after
  // LayoutHeight.
  [[nodiscard]] std::int32_t RowStart(std::uint32_t r) const { return m_rowStarts.Value(r); }
  [[nodiscard]] std::int32_t MinimumWidth() const { return m_minimumWidth; }

  // Distributes total among columns of the given minimums and maximums
  // (bit 30 of a maximum: automatic); the widths add up to total.
  [[nodiscard]] static bool Distribute(std::int32_t total, const IntArray& minimums, const IntArray& maximums,
                                       IntArray& widths);

  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

 private:
  [[nodiscard]] bool ComputeColumnSizes(std::int32_t room, std::int32_t base);
  [[nodiscard]] bool CollectGaps(bool columns, IntArray& gaps) const;
  void SizeColumnFromCell(std::uint32_t k, const TableGridCell& cell, std::int32_t room, std::int32_t base);
  [[nodiscard]] bool ComputeRowHeights(std::int32_t available, std::int32_t base);
  [[nodiscard]] std::uint32_t FindFittingRows(std::int32_t available, const IntArray* breakRows) const;
  void ShareExtraHeight(std::int32_t extra);
  [[nodiscard]] std::int32_t ResolveCellSize(std::uint32_t spec, std::int32_t padding, std::int32_t base,
                                             std::int32_t reference) const;

  TableLengthResolver m_resolve;
  TypedPagedArray<TableGridRow> m_rows;
  TypedPagedArray<TableGridCell> m_cells;
  std::uint32_t m_columnCount = 0;
  std::uint32_t m_rowCount = 0;
  std::uint32_t m_ownRows = 0;
  std::uint32_t m_widthSpec = TableGridCell::kAutomatic;
  std::uint32_t m_heightSpec = TableGridCell::kAutomatic;
  IntArray m_minimums;
  IntArray m_maximums;
  IntArray m_columnGaps;
  IntArray m_columnWidths;
  IntArray m_rowGaps;
  IntArray m_rowHeights;
  IntArray m_rowStarts;
  std::int32_t m_minimumWidth = 0;
};

}  // namespace nubrio
