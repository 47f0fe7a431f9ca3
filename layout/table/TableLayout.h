#pragma once

// Lays out one table at the line builder's cursor: its rows and cells, each
// cell's content by the line builder in a region of its own, the column
// widths and row heights by the table grid, the cells' lines moved into
// place, and, when the page cannot hold the whole table, the cut after the
// last row that fits, so that the next page goes on with the next row.
//
// A cell is laid out twice when it has to: first at the widest it may be,
// to measure it, and again at its final width when that is narrower or
// wider. Row heights and the cut use the final lines.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/table/TableGrid.h"
#include "layout/flow/LineBuilder.h"
#include "layout/flow/PageFlow.h"

namespace nubrio {

// A place where the table may be cut: before row `row`, with the flow and
// the styles as they stand there.
struct TableRowSnapshot {
  FlowCursor cursor;
  std::uint32_t position = 0;
  TextStyle text;
  BlockStyle block;
  bool framed = false;
  std::uint32_t row = 0;
};

// The styles a cell began with and the width it was laid out at.
struct TableCellStart {
  TextStyle text;
  BlockStyle block;
  bool framed = false;
  std::int32_t width = 0;
  std::int32_t padding = 0;
  std::uint32_t verticalAlignment = 8;
  std::int32_t insetLeft = 0;
  std::int32_t insetTop = 0;
  std::int32_t insetBottom = 0;
};

class TableLayout {
 public:
  // A region of a page may cut a table; a cell's region never does.
  TableLayout(LineLayoutSite& site, PageLayout& page, RegionMetrics& region);

  // The cursor stands on the table item; it ends past the table's end, or
  // at the flow's end when the table was cut (the region is then full and
  // the page's flow ends where the next page begins).
  [[nodiscard]] bool Run(FlowCursor& cursor);

 private:
  enum class RowEnd { kRow, kTableEnd, kFailed };

  [[nodiscard]] TableRecord& Table();
  [[nodiscard]] RowEnd LayOutRow(FlowCursor& cursor);
  [[nodiscard]] bool LayOutCell(FlowCursor& cursor);
  // With again set the page's styles are left as they are: the cell was
  // laid out before.
  [[nodiscard]] bool LayOutCellContent(FlowCursor& cursor, const TableCellStart& start, std::int32_t width,
                                       bool again, std::int32_t& height);
  void MeasureCell(const FlowCursor& from, const FlowCursor& to, std::int32_t& minimum, std::int32_t& measured) const;
  void TakeStylesAfterRow(FlowCursor& cursor);
  [[nodiscard]] bool PushSnapshot(const FlowCursor& cursor, std::uint32_t row);
  [[nodiscard]] std::int32_t FirstPassRowHeight(std::uint32_t row) const;
  void NoteRowSpans(std::uint32_t row);
  void ClampRowSpans();
  [[nodiscard]] bool IsCut(const TableRowSnapshot& snapshot) const;
  [[nodiscard]] bool HasCutAtOrBefore(std::uint32_t row) const;

  // TableFinish.cpp
  [[nodiscard]] bool Finish(FlowCursor& cursor, bool ended);
  // end: the cursor at the table's end, kept in step.
  [[nodiscard]] bool RelayOutCells(FlowCursor& end);
  [[nodiscard]] std::uint32_t ChooseCut(std::uint32_t fitting, bool ended) const;
  [[nodiscard]] Point PlaceTable(std::int32_t tableWidth, std::int32_t height, std::uint32_t rows);
  void PlaceCells(const Point& origin, const FlowCursor& end);
  void Cut(FlowCursor& cursor, const TableRowSnapshot& snapshot);
  void Drop(FlowCursor& cursor, bool ended);
  // Past the table at `at` (its end record), or at the document's end.
  [[nodiscard]] FlowCursor SkipTable(FlowCursor at) const;
  // From a cell's first content item to the item that ends the cell.
  [[nodiscard]] FlowCursor SkipCellContent(FlowCursor at) const;
  void ShiftCursors(FlowCursor& end, const FlowCursor& oldEnd, const FlowCursor& newEnd);
  [[nodiscard]] const TableRowSnapshot* FindSnapshot(std::uint32_t row) const;

  LineLayoutSite& m_site;
  PageLayout& m_page;
  RegionMetrics& m_region;
  PageFlow& m_flow;
  TableGrid m_grid;
  ObjectPagedArray<TableRowSnapshot> m_snapshots;
  ObjectPagedArray<TableCellStart> m_cellStarts;
  FlowCursor m_tableAt;
  TableBoxRecord m_tableBox;
  TableBoxRecord m_rowBox;
  std::uint32_t m_cellPadding = kNoCellPadding;
  std::int32_t m_bandX = 0;
  std::int32_t m_bandWidth = 0;
  std::int32_t m_top = 0;
  std::int32_t m_available = 0;
  std::int32_t m_fontSize = 0;
  std::uint8_t m_alignment = 0;
  bool m_pageLevel = false;
  bool m_firstLine = false;
  bool m_inRow = false;
  // Rows laid out on this page (the grid's own rows), the row after which
  // no row span reaches.
  std::uint32_t m_rowsDone = 0;
  std::uint32_t m_spanEnd = 0;
};

}  // namespace nubrio
