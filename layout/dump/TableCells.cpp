/*
 * Checks a flow's tables one by one, each cell against the content area of its own table, and
 * stops at the first cell that reaches outside. The per-table check runs on a copy of the cursor,
 * so the outer walk goes on into the table and checks nested ones in their turn.
 */
#include "layout/dump/TableCells.h"

#include <cstdint>

#include "layout/flow/PageFlow.h"

namespace nubrio {

namespace {

// The cells of the table at `at` (nested tables' cells skipped) against
// its content, up to the table's end.
bool CellsInside(const PageFlow& flow, FlowCursor at) {
  const auto* table = static_cast<const TableRecord*>(flow.RecordAt(FlowKind::kTable, at.records[4]));
  // A clipped table is measured from its window's corner, any other from its own.
  const Point origin = table->window.IsEmpty() ? Point{table->rect.x, table->rect.y}
                                               : Point{table->window.x, table->window.y};
  std::uint32_t depth = 0;
  for (at.Advance(); !at.AtEnd(); at.Advance()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kTable) {
      ++depth;
    } else if (kind == FlowKind::kBreak) {
      const auto subtype = static_cast<const BreakRecord*>(flow.RecordAt(kind, at.records[2]))->subtype;
      // The region end of a nested table only lowers the depth; at depth 0 it is this table's own.
      if (subtype == BreakSubtype::kEndOfDocument || (subtype == BreakSubtype::kRegionEnd && depth-- == 0)) {
        return true;
      }
    } else if (kind == FlowKind::kCell && depth == 0) {
      const Rect& rect = static_cast<const CellRecord*>(flow.RecordAt(kind, at.records[6]))->rect;
      // The sums are made in 64 bits so that they cannot overflow. With an origin of 10 and a
      // content width of 200, a cell may end at 210 but not at 211.
      if (rect.x < origin.x || rect.Right() > std::int64_t{origin.x} + table->contentWidth ||
          rect.y < origin.y || rect.Bottom() > std::int64_t{origin.y} + table->contentHeight) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool CellsLieInsideTheirTables(const PageFlow& flow) {
  FlowCursor at;
  at.Init(flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kTable && !CellsInside(flow, at)) {
      return false;
    }
  }
  return true;
}

}  // namespace nubrio
