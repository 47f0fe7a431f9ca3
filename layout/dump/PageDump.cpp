/*
 * Lays pages out through a paginator and writes each as text: a summary line, then on request its
 * lines and its tables. The walks share one scheme, a FlowCursor that steps through the items and
 * whose records give the index of the current record of each kind. A cursor passed by value lets a
 * helper read ahead without moving its caller, while WriteLine moves the caller's on purpose.
 * Coordinates are written relative to the page's rectangle.
 */
#include "layout/dump/PageDump.h"

#include <algorithm>
#include <string>

#include "layout/dump/DumpText.h"
#include "layout/flow/Paginator.h"

namespace nubrio {
namespace {

// Gathers text up to the next line record and leaves the cursor on it, or at the end, so the
// caller must not advance again. The runs "ab" and "cd" with a space item between them give "ab
// cd"; items of other kinds add nothing.
void WriteLine(const Paginator& paginator, const PageFlow& flow, FlowCursor& at, std::ostream& out) {
  // Fetched before the cursor moves on, because the loop below stops at another line.
  const auto* line = static_cast<const LineRecord*>(flow.RecordAt(FlowKind::kLine, at.records[3]));
  std::u16string text;
  for (at.Advance(); !at.AtEnd() && at.Kind() != FlowKind::kLine; at.Advance()) {
    if (at.Kind() == FlowKind::kTextRun) {
      text += flow.GetTextRun(at.records[7]).text.View();
    } else if (at.Kind() == FlowKind::kBreak) {
      const auto* record = static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, at.records[2]));
      if (record->subtype == BreakSubtype::kSpace) {
        text += u' ';
      } else if (record->subtype == BreakSubtype::kHyphen) {
        text += u'-';
      }
    }
  }
  out << "line y=" << line->y - paginator.Geometry().GetPageRect().y << " h=" << line->height
      << " base=" << line->baseline << " free=" << line->freeWidth << " gaps=" << line->gaps << ' '
      << QuoteForDump(text) << '\n';
}

// Null for an item that is no break, so that callers can test the record alone.
const BreakRecord* BreakAt(const PageFlow& flow, const FlowCursor& at) {
  return at.Kind() == FlowKind::kBreak ? static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, at.records[2]))
                                       : nullptr;
}

// The text of the items from `at` to the end of the cell (its stop, the
// next cell or row, or the table's end), nested tables' included.
std::u16string CellText(const PageFlow& flow, FlowCursor at) {
  std::u16string text;
  std::uint32_t depth = 0;
  for (; !at.AtEnd(); at.Advance()) {
    const FlowKind kind = at.Kind();
    const BreakRecord* record = BreakAt(flow, at);
    // Only at depth 0 does a cell or row end the text; deeper ones belong to a nested table, whose
    // text is gathered as well.
    if (depth == 0 && (kind == FlowKind::kCell || kind == FlowKind::kRow)) {
      break;
    }
    if (kind == FlowKind::kTable) {
      ++depth;
    } else if (kind == FlowKind::kTextRun) {
      text += flow.GetTextRun(at.records[7]).text.View();
    } else if (record != nullptr) {
      if (record->subtype == BreakSubtype::kSpace) {
        // The test also does the counting. A region end at depth 1 closes the nested table and
        // brings the depth to 0; one at depth 0 is the outer table's own and ends the cell. The
        // count wraps only then, when it is no longer used.
        text += u' ';
      } else if (record->subtype == BreakSubtype::kRegionEnd && depth-- == 0) {
        break;
      } else if (depth == 0 && (record->subtype == BreakSubtype::kStopSix ||
                                record->subtype == BreakSubtype::kStopFive ||
                                record->subtype == BreakSubtype::kEndOfDocument)) {
        break;
      }
    }
  }
  // Trailing spaces are dropped, leading ones kept; a cell of spaces alone gives an empty text.
  while (!text.empty() && text.back() == u' ') {
    text.pop_back();
  }
  return text;
}

// Works on its own copy of the cursor, so the caller goes on from the table's first item and still
// meets the nested tables.
void WriteTable(const Paginator& paginator, const PageSlot& slot, FlowCursor at, std::ostream& out) {
  const PageFlow& flow = slot.flow;
  const auto* table = static_cast<const TableRecord*>(flow.RecordAt(FlowKind::kTable, at.records[4]));
  const Rect& page = paginator.Geometry().GetPageRect();
  // Read before the cursor moves, as the key that finds the table's scroll entry further down.
  const std::uint32_t position = at.Position();
  std::string columns;
  std::uint32_t depth = 0;
  // Collected during the walk and written last, so that the cells come under the table's line.
  std::string cells;
  for (at.Advance(); !at.AtEnd(); at.Advance()) {
    const BreakRecord* record = BreakAt(flow, at);
    if (at.Kind() == FlowKind::kTable) {
      ++depth;
    } else if (record != nullptr &&
               (record->subtype == BreakSubtype::kEndOfDocument ||
                (record->subtype == BreakSubtype::kRegionEnd && depth-- == 0))) {
      // Cells at a greater depth are left out here, as they are written with their own table.
      break;
    } else if (depth == 0 && at.Kind() == FlowKind::kCell) {
      const auto* cell = static_cast<const CellRecord*>(flow.RecordAt(FlowKind::kCell, at.records[6]));
      // Starts one item past the cell, or CellText would stop at once on the cell itself.
      FlowCursor content = at;
      content.Advance();
      cells += "cell " + std::to_string(cell->row) + ',' + std::to_string(cell->column) +
               " x=" + std::to_string(cell->rect.x - page.x) + " y=" + std::to_string(cell->rect.y - page.y) +
               " w=" + std::to_string(cell->rect.width) + " h=" + std::to_string(cell->rect.height) + ' ' +
               QuoteForDump(CellText(flow, content)) + '\n';
    }
  }
  // A table of more than kShownColumns columns lists only the first kShownColumns widths.
  for (std::uint32_t c = 0; c < table->columnCount && c < TableRecord::kShownColumns; ++c) {
    columns += (c == 0 ? "" : ",") + std::to_string(table->columnWidths[c]);
  }
  out << "table x=" << table->rect.x - page.x << " y=" << table->rect.y - page.y << " w=" << table->contentWidth
      << " h=" << table->rect.height << " cols=" << columns;
  if (!table->window.IsEmpty()) {
    out << " window=" << table->window.x - page.x << ',' << table->window.y - page.y << ',' << table->window.width
        << ',' << table->window.height;
    // A table without an entry at its position gets its window but no maximum; a negative maximum
    // is written as 0.
    for (std::uint32_t i = 0; i < slot.tables.Count(); ++i) {
      const TableScrollEntry& entry = slot.tables.Get(i);
      if (entry.position == position) {
        out << " max=" << std::max(0, entry.maximum.x) << ',' << std::max(0, entry.maximum.y);
      }
    }
  }
  out << '\n' << cells;
}

}  // namespace

// Steps item by item, also through a table's content, so a nested table is written after the one
// that holds it.
void WriteTables(const Paginator& paginator, const PageSlot& slot, std::ostream& out) {
  FlowCursor at;
  at.Init(slot.flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kTable) {
      WriteTable(paginator, slot, at, out);
    }
  }
}

void WritePage(const Paginator& paginator, const PageSlot& slot, bool lines, std::ostream& out) {
  out << "page " << slot.number << " start " << slot.start << " end " << slot.end << " lines "
      << slot.flow.RecordCount(FlowKind::kLine) << '\n';
  if (!lines) {
    return;
  }
  FlowCursor at;
  at.Init(slot.flow, true);
  // WriteLine already stops on the next line, so only the other items are stepped over here.
  while (!at.AtEnd()) {
    if (at.Kind() == FlowKind::kLine) {
      WriteLine(paginator, slot.flow, at, out);
    } else {
      at.Advance();
    }
  }
}

bool DumpPagination(Paginator& paginator, bool lines, bool back, std::uint32_t maxPages, std::ostream& out,
                    bool tables) {
  const PageSlot* slot = paginator.LayOutCurrentPage();
  if (slot == nullptr) {
    return false;
  }
  WritePage(paginator, *slot, lines, out);
  if (tables) {
    WriteTables(paginator, *slot, out);
  }
  // 2 turns forward and -2 back, and maxPages counts afresh for each. From page 1 of a ten-page
  // document, with maxPages 3 and back set, the pages written are 1, 2, 3, 4, 3, 2, 1.
  for (std::int32_t code : {2, -2}) {
    if (code < 0 && !back) {
      break;
    }
    for (std::uint32_t turned = 0; turned < maxPages && paginator.CanMove(code); ++turned) {
      // A refused turn ends this direction only, while a page that cannot be laid out fails the
      // whole dump.
      if (!paginator.Move(paginator.GetPageStartPosition(), code)) {
        break;
      }
      slot = paginator.LayOutCurrentPage();
      if (slot == nullptr) {
        return false;
      }
      WritePage(paginator, *slot, lines, out);
      if (tables) {
        WriteTables(paginator, *slot, out);
      }
    }
  }
  return true;
}

}  // namespace nubrio
