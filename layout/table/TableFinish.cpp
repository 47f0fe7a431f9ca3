// Finishing a table: column widths, cells laid out again at their final
// widths, row heights and the cut, the table's place and alignment on the
// page, and the cells' lines moved into their cells.
#include <algorithm>

#include "layout/table/ClippedTables.h"
#include "layout/table/TableBox.h"
#include "layout/table/TableLayout.h"

namespace nubrio {
namespace {

constexpr std::uint8_t kAlignRight = 2;
constexpr std::uint8_t kAlignCenter = 3;
constexpr std::uint32_t kAlignTop = 0;
constexpr std::uint32_t kAlignBottom = 2;

bool IsBreak(const PageFlow& flow, const FlowCursor& at, BreakSubtype subtype) {
  return !at.AtEnd() && at.Kind() == FlowKind::kBreak &&
         static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, at.records[2]))->subtype == subtype;
}

}  // namespace

FlowCursor TableLayout::SkipTable(FlowCursor at) const {
  at.Advance();
  std::uint32_t depth = 1;
  while (!at.AtEnd()) {
    if (at.Kind() == FlowKind::kTable) {
      ++depth;
    } else if (IsBreak(m_flow, at, BreakSubtype::kEndOfDocument)) {
      return at;
    } else if (IsBreak(m_flow, at, BreakSubtype::kRegionEnd) && --depth == 0) {
      at.Advance();
      return at;
    }
    at.Advance();
  }
  return at;
}

FlowCursor TableLayout::SkipCellContent(FlowCursor at) const {
  while (!at.AtEnd()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kTable) {
      at = SkipTable(at);
      continue;
    }
    if (kind == FlowKind::kCell || kind == FlowKind::kRow) {
      return at;
    }
    if (kind == FlowKind::kBreak) {
      const auto subtype = static_cast<const BreakRecord*>(m_flow.RecordAt(kind, at.records[2]))->subtype;
      if (subtype == BreakSubtype::kStopFive || subtype == BreakSubtype::kStopSix ||
          subtype == BreakSubtype::kRegionEnd || subtype == BreakSubtype::kEndOfDocument) {
        return at;
      }
    }
    at.Advance();
  }
  return at;
}

namespace {

// A cursor past a stretch of the flow that changed from ending at oldEnd to
// ending at newEnd.
void Shift(FlowCursor& cursor, const FlowCursor& oldEnd, const FlowCursor& newEnd) {
  if (cursor.item < oldEnd.item) {
    return;
  }
  cursor.item = cursor.item + newEnd.item - oldEnd.item;
  for (std::uint32_t k = 0; k < kFlowKindCount; ++k) {
    cursor.records[k] = cursor.records[k] + newEnd.records[k] - oldEnd.records[k];
  }
}

}  // namespace

void TableLayout::ShiftCursors(FlowCursor& end, const FlowCursor& oldEnd, const FlowCursor& newEnd) {
  for (std::uint32_t i = 0; i < m_snapshots.Count(); ++i) {
    Shift(m_snapshots.At(i).cursor, oldEnd, newEnd);
  }
  Shift(end, oldEnd, newEnd);
}

// Cells whose final width differs from the width they were laid out at
// are laid out again; the page's styles stay those after the table.
bool TableLayout::RelayOutCells(FlowCursor& end) {
  FlowCursor at = m_tableAt;
  at.Advance();
  std::uint32_t index = 0;
  while (!at.AtEnd() && index < m_grid.CellCount()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kTable) {
      at = SkipTable(at);
      continue;
    }
    if (IsBreak(m_flow, at, BreakSubtype::kRegionEnd) || IsBreak(m_flow, at, BreakSubtype::kEndOfDocument)) {
      break;
    }
    at.Advance();
    if (kind != FlowKind::kCell) {
      continue;
    }
    TableGridCell& cell = m_grid.CellAt(index);
    const TableCellStart& start = m_cellStarts.Get(index++);
    const std::int32_t width = std::max(1, cell.width - start.padding);
    const FlowCursor oldEnd = SkipCellContent(at);
    if (width == start.width) {
      at = oldEnd;
      continue;
    }
    std::int32_t height = 0;
    if (!LayOutCellContent(at, start, width, true, height)) {
      return false;
    }
    cell.contentHeight = height;
    ShiftCursors(end, oldEnd, at);
  }
  return true;
}

const TableRowSnapshot* TableLayout::FindSnapshot(std::uint32_t row) const {
  for (std::uint32_t i = 0; i < m_snapshots.Count(); ++i) {
    if (m_snapshots.Get(i).row == row) {
      return &m_snapshots.Get(i);
    }
  }
  return nullptr;
}

// The row before which the page ends: none when every row laid out fits
// and the table ended, else the last cut at or before the rows that fit.
std::uint32_t TableLayout::ChooseCut(std::uint32_t fitting, bool ended) const {
  if (!m_pageLevel || (ended && fitting >= m_grid.OwnRowCount())) {
    return TableGrid::kNone;
  }
  const std::uint32_t limit = std::min(fitting, m_rowsDone);
  std::uint32_t best = TableGrid::kNone;
  for (std::uint32_t i = 0; i < m_snapshots.Count(); ++i) {
    const std::uint32_t row = m_snapshots.Get(i).row;
    if (row <= limit && IsCut(m_snapshots.Get(i)) && (best == TableGrid::kNone || row > best)) {
      best = row;
    }
  }
  return best;
}

// A row span ends at the table's last row, as browsers have it: a span of
// thousands of rows past it would make as many empty rows, each of them
// sized again at every layout of the page. A table cut at a page ends
// before any span still open, so the rows past the cut change nothing.
void TableLayout::ClampRowSpans() {
  const std::uint32_t rows = m_grid.LastRowIndex() == TableGrid::kNone ? 0 : m_grid.LastRowIndex() + 1;
  for (std::uint32_t r = 0; r < rows; ++r) {
    const TableGridRow& row = m_grid.Row(r);
    for (std::uint32_t i = row.firstCell; i < row.firstCell + row.cellCount; ++i) {
      TableGridCell& cell = m_grid.CellAt(i);
      cell.rowSpan = std::min(cell.rowSpan, rows - r);
    }
  }
}

bool TableLayout::Finish(FlowCursor& cursor, bool ended) {
  ClampRowSpans();
  if (!m_grid.Finish()) {
    Drop(cursor, ended);
    return true;
  }
  std::int32_t width = m_bandWidth;
  const TextStyle text = m_page.text;
  const BlockStyle block = m_page.block;
  const bool framed = m_page.framed;
  if (!m_grid.LayoutWidth(width, m_fontSize) || !RelayOutCells(cursor)) {
    return false;
  }
  m_page.text = text;
  m_page.block = block;
  m_page.framed = framed;
  IntArray breaks;
  for (std::uint32_t i = 0; i < m_snapshots.Count(); ++i) {
    if (IsCut(m_snapshots.Get(i)) && breaks.Append(m_snapshots.Get(i).row) == PagedArray::kNoIndex) {
      return false;
    }
  }
  std::int32_t height = m_pageLevel ? m_available : TableGrid::kMaxSize;
  std::uint32_t fitting = 0;
  if (!m_grid.LayoutHeight(height, fitting, m_fontSize, m_pageLevel ? &breaks : nullptr)) {
    return false;
  }
  const std::uint32_t cut = ChooseCut(fitting, ended);
  const TableRowSnapshot* snapshot = cut != TableGrid::kNone ? FindSnapshot(cut) : nullptr;
  if (snapshot != nullptr && cut == 0) {
    // Not one row fits below what the page holds: the table begins the
    // next page.
    const TableRowSnapshot before = *snapshot;
    FlowCursor end;
    end.Init(m_flow, false);
    m_flow.RemoveRange(m_tableAt, end);
    Cut(cursor, before);
    return true;
  }
  const std::uint32_t rows = snapshot != nullptr ? cut : m_grid.RowCount();
  const Point origin = PlaceTable(width, m_grid.RowStart(rows), rows);
  PlaceCells(origin, snapshot != nullptr ? snapshot->cursor : cursor);
  if (snapshot != nullptr) {
    const TableRowSnapshot at = *snapshot;
    FlowCursor end;
    end.Init(m_flow, false);
    m_flow.RemoveRange(at.cursor, end);
    const BreakRecord tableEnd{BreakSubtype::kRegionEnd, 1, 0};
    if (!m_flow.AddItem(FlowKind::kBreak, &tableEnd, at.position, true)) {
      return false;
    }
    Cut(cursor, at);
    return true;
  }
  if (IsBreak(m_flow, cursor, BreakSubtype::kRegionEnd)) {
    cursor.Advance();
  }
  m_region.position.SetY(m_top + Table().rect.height);
  m_region.placedLine = true;
  m_page.placedLine = true;
  return true;
}

// The page ends where the next one begins, at the cut, in the styles in
// force there.
void TableLayout::Cut(FlowCursor& cursor, const TableRowSnapshot& snapshot) {
  m_flow.SetEndPosition(snapshot.position);
  m_page.text = snapshot.text;
  m_page.block = snapshot.block;
  m_page.framed = snapshot.framed;
  m_page.tableCut = true;
  m_region.position.SetFull();
  cursor.Init(m_flow, false);
}

// A table with no cell to lay out leaves nothing on the page.
void TableLayout::Drop(FlowCursor& cursor, bool ended) {
  FlowCursor end = cursor;
  if (ended && IsBreak(m_flow, end, BreakSubtype::kRegionEnd)) {
    end.Advance();
  }
  m_flow.RemoveRange(m_tableAt, end);
  cursor = m_tableAt;
}

// The table's rectangle, aligned in the band by the enclosing box; a table
// the page clips is seen through a window, and its content starts at the
// window's edge. The content's origin is returned.
Point TableLayout::PlaceTable(std::int32_t tableWidth, std::int32_t height, std::uint32_t rows) {
  TableRecord& table = Table();
  const std::int32_t shown = m_pageLevel ? std::min(height, m_available) : height;
  table.rect = Rect{m_bandX, m_region.rect.y + m_top, tableWidth, shown};
  const std::int32_t free = m_bandWidth - tableWidth;
  if (free > 0 && m_alignment == kAlignRight) {
    table.rect.x += free;
  } else if (free > 0 && m_alignment == kAlignCenter) {
    table.rect.x += free / 2;
  }
  table.contentWidth = tableWidth;
  table.contentHeight = height;
  table.minimumWidth = m_grid.MinimumWidth();
  table.columnCount = m_grid.ColumnCount();
  for (std::uint32_t c = 0; c < TableRecord::kShownColumns; ++c) {
    table.columnWidths[c] = m_grid.ColumnWidth(c);
  }
  table.rowCount = rows;
  table.window = Rect{};
  table.visible = Rect{};
  Point origin{table.rect.x, table.rect.y};
  if (m_pageLevel) {
    Rect band{m_bandX, table.rect.y, m_bandWidth, m_available};
    Rect visible;
    if (!table.rect.Intersect(band, visible)) {
      visible = Rect{};
    }
    const bool clipped = visible.width < tableWidth || visible.height < height;
    Rect window;
    if (clipped && m_site.Tables().GetTableVisibleRect(visible, window)) {
      table.visible = visible;
      table.window = window;
      origin = Point{window.x, window.y};
    }
  }
  return origin;
}

void TableLayout::PlaceCells(const Point& origin, const FlowCursor& end) {
  FlowCursor at = m_tableAt;
  at.Advance();
  std::uint32_t depth = 0;
  std::uint32_t index = 0;
  bool inCell = false;
  Point delta;
  for (; !at.AtEnd() && at.item < end.item; at.Advance()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kCell && depth == 0) {
      auto* record = static_cast<CellRecord*>(m_flow.MutableRecordAt(kind, at.records[6]));
      if (index >= m_grid.CellCount()) {
        inCell = false;
        continue;
      }
      const TableGridCell& cell = m_grid.Cell(index);
      const TableCellStart& start = m_cellStarts.Get(index++);
      record->row = cell.row;
      record->column = cell.column;
      record->columnSpan = cell.columnSpan;
      record->rect = Rect{origin.x + cell.x, origin.y + cell.y, cell.width, cell.height};
      std::int32_t offset = start.insetTop;
      if (start.verticalAlignment == kAlignBottom) {
        offset = cell.height - start.insetBottom - cell.contentHeight;
      } else if (start.verticalAlignment != kAlignTop) {
        offset = start.insetTop + ((cell.height - start.insetTop - start.insetBottom - cell.contentHeight) >> 1);
      }
      delta = Point{record->rect.x + start.insetLeft, record->rect.y + offset};
      inCell = true;
      continue;
    }
    if (kind == FlowKind::kTable) {
      if (inCell) {
        auto* nested = static_cast<TableRecord*>(m_flow.MutableRecordAt(kind, at.records[4]));
        nested->rect.x += delta.x;
        nested->rect.y += delta.y;
      }
      ++depth;
      continue;
    }
    if (kind == FlowKind::kBreak) {
      const auto subtype = static_cast<const BreakRecord*>(m_flow.RecordAt(kind, at.records[2]))->subtype;
      if (subtype == BreakSubtype::kRegionEnd && depth > 0) {
        --depth;
      } else if (depth == 0 && (subtype == BreakSubtype::kStopSix || subtype == BreakSubtype::kStopFive)) {
        inCell = false;
      }
      continue;
    }
    if (!inCell) {
      continue;
    }
    if (kind == FlowKind::kLine) {
      auto* line = static_cast<LineRecord*>(m_flow.MutableRecordAt(kind, at.records[3]));
      line->x += delta.x;
      line->y += delta.y;
    } else if (kind == FlowKind::kCell) {
      auto* nested = static_cast<CellRecord*>(m_flow.MutableRecordAt(kind, at.records[6]));
      nested->rect.x += delta.x;
      nested->rect.y += delta.y;
    }
  }
}

}  // namespace nubrio
