// A table's rows and cells: each row registered with the grid, each cell's
// content laid out by the line builder in a region of its own and measured,
// and the places between rows where the table may be cut.
#include "layout/table/TableLayout.h"

#include <algorithm>

#include "layout/flow/LineItemWalker.h"
#include "layout/style/StyleLength.h"
#include "layout/table/TableBox.h"

namespace nubrio {
namespace {

// The height a cell's region offers: as good as unbounded, so that a cell
// is never cut.
constexpr std::int32_t kCellExtent = 1 << 24;

const BreakRecord& BreakAt(const PageFlow& flow, const FlowCursor& at) {
  return *static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, at.records[2]));
}

}  // namespace

TableLayout::TableLayout(LineLayoutSite& site, PageLayout& page, RegionMetrics& region)
    : m_site(site),
      m_page(page),
      m_region(region),
      m_flow(*page.context.flow),
      m_grid(&StyleLength::Resolve),
      m_snapshots(4),
      m_cellStarts(4) {}

TableRecord& TableLayout::Table() {
  return *static_cast<TableRecord*>(m_flow.MutableRecordAt(FlowKind::kTable, m_tableAt.records[4]));
}

bool TableLayout::Run(FlowCursor& cursor) {
  m_tableAt = cursor;
  const TableRecord& table = Table();
  m_tableBox = table.box;
  m_cellPadding = table.cellPadding;
  m_grid.SetTableSpecs(table.box.width, table.box.height);
  m_pageLevel = !m_region.cell;
  m_firstLine = !m_region.placedLine;
  m_bandX = m_region.rect.x;
  m_bandWidth = std::max(1, m_region.rect.width);
  m_top = m_region.position.Bottom();
  m_available = std::max(0, m_region.position.Remaining());
  m_alignment = m_page.block.alignment;
  m_site.Styles().SelectStyleFont(m_page.text);
  m_fontSize = m_site.Styles().StyleFontSize(m_page.text);
  cursor.Advance();
  if (m_pageLevel && !m_firstLine && !PushSnapshot(m_tableAt, 0)) {
    return false;
  }
  std::int32_t used = 0;
  bool ended = false;
  for (;;) {
    const RowEnd end = LayOutRow(cursor);
    if (end == RowEnd::kFailed) {
      return false;
    }
    if (end == RowEnd::kTableEnd) {
      ended = true;
      break;
    }
    const std::uint32_t row = m_rowsDone++;
    NoteRowSpans(row);
    const std::int32_t height = FirstPassRowHeight(row);
    const bool fits = (m_firstLine && row == 0) || height <= m_available - used;
    if (fits) {
      used += height;
    }
    if (m_spanEnd <= m_rowsDone) {
      TakeStylesAfterRow(cursor);
      if (m_pageLevel && !PushSnapshot(cursor, m_rowsDone)) {
        return false;
      }
    }
    // A full page ends at the first row that does not fit: a table that
    // ends there instead is whole on the page, and no empty page follows.
    if (m_pageLevel && !fits && HasCutAtOrBefore(m_rowsDone)) {
      break;
    }
  }
  return Finish(cursor, ended);
}

// Block and text styles that a row's end brought become the page's before
// the table may be cut there.
void TableLayout::TakeStylesAfterRow(FlowCursor& cursor) {
  while (!cursor.AtEnd()) {
    const FlowKind kind = cursor.Kind();
    if (kind == FlowKind::kBlockStyle) {
      m_page.block = *static_cast<const BlockStyle*>(m_flow.RecordAt(kind, cursor.records[0]));
    } else if (kind == FlowKind::kTextStyle) {
      m_page.text = m_flow.GetStyleChange(cursor.records[8]);
    } else {
      return;
    }
    cursor.Advance();
  }
}

bool TableLayout::PushSnapshot(const FlowCursor& cursor, std::uint32_t row) {
  TableRowSnapshot snapshot;
  snapshot.cursor = cursor;
  snapshot.position = cursor.Position();
  snapshot.text = m_page.text;
  snapshot.block = m_page.block;
  snapshot.framed = m_page.framed;
  snapshot.row = row;
  return m_snapshots.Append(snapshot) != PagedArray::kNoIndex;
}

// A snapshot where the page may end: not before the table's first row when
// the table begins the page, and never where the page itself began (a row
// rebuilt from the open tags reads no text, and a page ending there would
// be laid out again and again).
bool TableLayout::IsCut(const TableRowSnapshot& snapshot) const {
  return (snapshot.row != 0 || !m_firstLine) && snapshot.position > m_page.start;
}

bool TableLayout::HasCutAtOrBefore(std::uint32_t row) const {
  for (std::uint32_t i = m_snapshots.Count(); i-- > 0;) {
    if (m_snapshots.Get(i).row <= row && IsCut(m_snapshots.Get(i))) {
      return true;
    }
  }
  return false;
}

// A cell spanning rows below keeps the table whole down to its last row:
// no cut before it.
void TableLayout::NoteRowSpans(std::uint32_t row) {
  const TableGridRow& record = m_grid.Row(row);
  for (std::uint32_t i = record.firstCell; i < record.firstCell + record.cellCount; ++i) {
    const std::uint64_t end = std::uint64_t{row} + m_grid.Cell(i).rowSpan;
    m_spanEnd = static_cast<std::uint32_t>(std::max<std::uint64_t>(m_spanEnd, std::min<std::uint64_t>(end, UINT32_MAX)));
  }
}

// The greatest height of the row's cells of the smallest row span.
std::int32_t TableLayout::FirstPassRowHeight(std::uint32_t row) const {
  const TableGridRow& record = m_grid.Row(row);
  std::uint32_t smallest = TableGrid::kMaxRowSpan;
  for (std::uint32_t i = record.firstCell; i < record.firstCell + record.cellCount; ++i) {
    smallest = std::min(smallest, m_grid.Cell(i).rowSpan);
  }
  std::int32_t height = 0;
  for (std::uint32_t i = record.firstCell; i < record.firstCell + record.cellCount; ++i) {
    const TableGridCell& cell = m_grid.Cell(i);
    if (cell.rowSpan == smallest) {
      height = std::max(height, cell.contentHeight + cell.PaddingY());
    }
  }
  return height;
}

// One row: row items begin it, cell items are laid out, a row stop ends
// it; styles between cells become the page's and anything else there is
// dropped. The table's end (or the document's) ends the row too.
TableLayout::RowEnd TableLayout::LayOutRow(FlowCursor& cursor) {
  m_inRow = false;
  for (;;) {
    if (cursor.AtEnd()) {
      const std::uint32_t before = m_flow.ItemCount();
      m_page.context.reselectFont = false;
      if (!m_site.GetFlowBuilder().FetchItems(m_page.context)) {
        return RowEnd::kFailed;
      }
      if (m_flow.ItemCount() == before) {
        continue;
      }
      // The cursor at the end keeps pointing at the first new item.
      continue;
    }
    switch (cursor.Kind()) {
      case FlowKind::kRow: {
        if (m_inRow) {
          return RowEnd::kRow;
        }
        const auto* row = static_cast<const RowRecord*>(m_flow.RecordAt(FlowKind::kRow, cursor.records[5]));
        m_rowBox = row->box;
        InheritTableBox(m_rowBox, m_tableBox);
        TableGridRow gridRow;
        gridRow.heightSpec = row->box.height;
        if (!m_grid.AddRow(gridRow)) {
          return RowEnd::kFailed;
        }
        m_inRow = true;
        cursor.Advance();
        break;
      }
      case FlowKind::kCell:
        if (!m_inRow) {
          // A cell outside any row begins one of its own.
          m_rowBox = TableBoxRecord{};
          InheritTableBox(m_rowBox, m_tableBox);
          if (!m_grid.AddRow(TableGridRow{})) {
            return RowEnd::kFailed;
          }
          m_inRow = true;
        }
        if (!LayOutCell(cursor)) {
          return RowEnd::kFailed;
        }
        break;
      case FlowKind::kBreak: {
        const BreakSubtype subtype = BreakAt(m_flow, cursor).subtype;
        if (subtype == BreakSubtype::kRegionEnd || subtype == BreakSubtype::kEndOfDocument) {
          return m_inRow ? RowEnd::kRow : RowEnd::kTableEnd;
        }
        if (subtype == BreakSubtype::kStopFive) {
          cursor.Advance();
          if (m_inRow) {
            return RowEnd::kRow;
          }
          break;
        }
        m_flow.RemoveItem(cursor);
        break;
      }
      case FlowKind::kBlockStyle:
        m_page.block = *static_cast<const BlockStyle*>(m_flow.RecordAt(FlowKind::kBlockStyle, cursor.records[0]));
        cursor.Advance();
        break;
      case FlowKind::kTextStyle:
        m_page.text = m_flow.GetStyleChange(cursor.records[8]);
        cursor.Advance();
        break;
      case FlowKind::kOwnerValue:
        cursor.Advance();
        break;
      default:
        // Text, objects, stale lines and tables between cells belong to no
        // cell.
        m_flow.RemoveItem(cursor);
        break;
    }
  }
}

bool TableLayout::LayOutCell(FlowCursor& cursor) {
  auto* record = static_cast<CellRecord*>(m_flow.MutableRecordAt(FlowKind::kCell, cursor.records[6]));
  TableBoxRecord box = record->box;
  InheritTableBox(box, m_rowBox);
  const CellInsets insets = ComputeCellInsets(box, m_cellPadding, m_fontSize, m_bandWidth);
  for (std::uint32_t side = 0; side < 4; ++side) {
    record->frame[side] = insets.frame[side];
  }
  record->box.background = box.background;
  record->box.frame = box.frame;
  TableGridCell cell;
  cell.padLeft = insets.side[kSideLeft];
  cell.padRight = insets.side[kSideRight];
  cell.padTop = insets.side[kSideTop];
  cell.padBottom = insets.side[kSideBottom];
  cell.gapLeft = insets.gap[kSideLeft];
  cell.gapRight = insets.gap[kSideRight];
  cell.gapTop = insets.gap[kSideTop];
  cell.gapBottom = insets.gap[kSideBottom];
  cell.columnSpan = record->columnSpan;
  cell.rowSpan = record->rowSpan;
  cell.heightSpec = box.height;
  std::int32_t width = m_bandWidth - cell.PaddingX();
  if ((box.width & StyleLength::kStep) == 0) {
    width = StyleLength::Resolve(box.width, m_fontSize, m_bandWidth);
  }
  width = std::clamp(width, 1, TableGrid::kMaxSize);
  TableCellStart start;
  start.text = m_page.text;
  start.block = m_page.block;
  start.framed = m_page.framed;
  start.width = width;
  start.padding = cell.PaddingX();
  start.verticalAlignment = box.verticalAlignment;
  start.insetLeft = cell.padLeft;
  start.insetTop = cell.padTop;
  start.insetBottom = cell.padBottom;
  cursor.Advance();
  const FlowCursor contentStart = cursor;
  std::int32_t height = 0;
  if (!LayOutCellContent(cursor, start, width, false, height)) {
    return false;
  }
  std::int32_t minimum = 0;
  std::int32_t measured = 0;
  MeasureCell(contentStart, cursor, minimum, measured);
  cell.minimumWidth = minimum;
  cell.contentHeight = height;
  cell.widthSpec = (box.width & StyleLength::kStep) != 0
                       ? TableGridCell::kAutomatic | static_cast<std::uint32_t>(std::clamp(measured, 0, 0x0FFFFFFF))
                       : box.width;
  if (m_grid.AddCell(cell) == PagedArray::kNoIndex || m_cellStarts.Append(start) == PagedArray::kNoIndex) {
    return false;
  }
  // The stop that ends the cell belongs to it.
  if (!cursor.AtEnd() && cursor.Kind() == FlowKind::kBreak && BreakAt(m_flow, cursor).subtype == BreakSubtype::kStopSix) {
    cursor.Advance();
  }
  return true;
}

bool TableLayout::LayOutCellContent(FlowCursor& cursor, const TableCellStart& start, std::int32_t width,
                                    bool again, std::int32_t& height) {
  PageLayout cellPage;
  cellPage.context = m_page.context;
  cellPage.text = start.text;
  cellPage.block = start.block;
  cellPage.framed = start.framed;
  cellPage.background = m_page.background;
  cellPage.start = m_page.start;
  RegionMetrics region;
  region.Init(Rect{0, 0, width, kCellExtent});
  region.cell = true;
  m_site.Styles().SelectStyleFont(cellPage.text);
  LineBuilder builder(m_site, cellPage, region);
  const bool laidOut = builder.LayOutLines(cursor, false);
  m_page.context.TakeReadState(cellPage.context);
  if (!laidOut) {
    return false;
  }
  height = std::max(0, region.position.Bottom());
  if (again) {
    return true;
  }
  m_page.text = cellPage.text;
  m_page.block = cellPage.block;
  m_page.framed = cellPage.framed;
  m_page.background = cellPage.background;
  m_page.lineCount += cellPage.lineCount;
  m_page.context.reselectFont = cellPage.context.reselectFont;
  return true;
}

// The minimum is the widest group of runs and objects with no space
// between them, from its line's left edge; the measured width the widest
// line used. A nested table counts with its least and its laid-out width.
void TableLayout::MeasureCell(const FlowCursor& from, const FlowCursor& to, std::int32_t& minimum,
                              std::int32_t& measured) const {
  minimum = 0;
  measured = 0;
  FlowCursor at = from;
  while (at.item < to.item && !at.AtEnd()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kTable) {
      const auto* table = static_cast<const TableRecord*>(m_flow.RecordAt(kind, at.records[4]));
      minimum = std::max(minimum, table->rect.x + table->minimumWidth);
      measured = std::max(measured, table->rect.x + table->rect.width);
      at = SkipTable(at);
      continue;
    }
    if (kind != FlowKind::kLine) {
      at.Advance();
      continue;
    }
    LineItemWalker walker(m_flow, at, m_site.GetDisplaySettings().defaultAlignment);
    const LineRecord& line = walker.Line();
    measured = std::max(measured, line.fullWidth - line.rightEdge - line.freeWidth);
    std::int32_t group = 0;
    LineItem item;
    while (walker.Next(item)) {
      if (item.kind == FlowKind::kTextRun || item.kind == FlowKind::kInlineObject) {
        group += item.width;
        minimum = std::max(minimum, line.leftEdge + group);
      } else if (item.kind == FlowKind::kBreak) {
        group = 0;
      }
    }
    at = walker.Cursor();
  }
}

}  // namespace nubrio
