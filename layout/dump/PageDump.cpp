#include "layout/dump/PageDump.h"

#include <string>

#include "layout/dump/DumpText.h"
#include "layout/flow/Paginator.h"

namespace nubrio {
namespace {

void WriteLine(const Paginator& paginator, const PageFlow& flow, FlowCursor& at, std::ostream& out) {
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
  out << "line y=" << line->y - paginator.GetPageRect().y << " h=" << line->height << " base=" << line->baseline
      << " free=" << line->freeWidth << " gaps=" << line->gaps << ' ' << QuoteForDump(text) << '\n';
}

}  // namespace

void WritePage(const Paginator& paginator, const PageSlot& slot, bool lines, std::ostream& out) {
  out << "page " << slot.number << " start " << slot.start << " end " << slot.end << " lines "
      << slot.flow.RecordCount(FlowKind::kLine) << '\n';
  if (!lines) {
    return;
  }
  FlowCursor at;
  at.Init(slot.flow, true);
  while (!at.AtEnd()) {
    if (at.Kind() == FlowKind::kLine) {
      WriteLine(paginator, slot.flow, at, out);
    } else {
      at.Advance();
    }
  }
}

bool DumpPagination(Paginator& paginator, bool lines, bool back, std::uint32_t maxPages, std::ostream& out) {
  const PageSlot* slot = paginator.LayOutCurrentPage();
  if (slot == nullptr) {
    return false;
  }
  WritePage(paginator, *slot, lines, out);
  for (std::int32_t code : {2, -2}) {
    if (code < 0 && !back) {
      break;
    }
    for (std::uint32_t turned = 0; turned < maxPages && paginator.CanMove(code); ++turned) {
      if (!paginator.Move(paginator.GetPageStartPosition(), code)) {
        break;
      }
      slot = paginator.LayOutCurrentPage();
      if (slot == nullptr) {
        return false;
      }
      WritePage(paginator, *slot, lines, out);
    }
  }
  return true;
}

}  // namespace nubrio
