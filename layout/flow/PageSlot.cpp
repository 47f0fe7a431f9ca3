/*
 * Holds one laid-out page and answers questions about it by walking its flow with a cursor. The
 * cursor keeps an index per record kind, and each method uses it to fetch the record behind the
 * current item. The queries leave the slot unchanged; remeasuring rewrites widths in place, and
 * emptying readies the slot for another page.
 */
#include "layout/flow/PageSlot.h"

#include <algorithm>

#include "layout/flow/SurfaceStyles.h"
#include "layout/flow/TextMeasurer.h"

namespace nubrio {

void PageSlot::Empty() {
  // Shows tests this flag first, so the start of 0 set below is not taken for a page at position
  // 0.
  used = false;
  start = 0;
  end = kNoPage;
  number = kNoPage;
  numberEstimated = false;
  flow.ClearKeepingRoom();
  contentHeight = 0;
  holdsTables = false;
  tables.SetCount(0);
  selection.anchor = selection.moving = selection.pen = SelectionEnd{};
  selection.area.Reset();
  selection.shown = false;
  display = SlotDisplay::kLaidOut;
  last = false;
  background.SetNone();
  endState.reader.Clear();
  endState.reader.SetPosition(0);
  endState.styles.Clear();
  areas.SetCount(0);
  areasBuilt = false;
  focusedLink = kNoPage;
  marks.SetCount(0);
  tipIndex = kNoPage;
  markerRect = Rect{};
  painted = false;
  objectCursor = FlowCursor{};
}

std::uint32_t PageSlot::GetPositionFraction(std::uint32_t position, const Rect& pageRect) const {
  if (position >= end) {
    return kFractionAtEnd;
  }
  // At least 1, so that an empty page rectangle does not divide by zero.
  const std::int32_t height = std::max(1, pageRect.height);
  FlowCursor at;
  at.Init(flow, true);
  const LineRecord* holding = nullptr;
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kLine) {
      const auto* line = static_cast<const LineRecord*>(flow.RecordAt(FlowKind::kLine, at.records[3]));
      // Stops at the first line that begins after the position, leaving the line before it in
      // holding. The first line is accepted even when it begins later, so only a flow without
      // lines answers kFractionNotHeld.
      if (at.Position() > position && holding != nullptr) {
        break;
      }
      holding = line;
    }
  }
  if (holding == nullptr) {
    return kFractionNotHeld;
  }
  const std::int64_t top = std::max(0, holding->y - pageRect.y);
  return static_cast<std::uint32_t>(std::min<std::int64_t>(kFractionAtEnd, top * kFractionScale / height));
}

bool PageSlot::FlowEndsWithBreak() const {
  const std::uint32_t count = flow.ItemCount();
  if (count == 0 || flow.ItemAt(count - 1).kind != static_cast<std::uint32_t>(FlowKind::kBreak)) {
    return false;
  }
  // The last item is a break, so its record is the last one of that kind.
  const auto* record = static_cast<const BreakRecord*>(
      flow.RecordAt(FlowKind::kBreak, flow.RecordCount(FlowKind::kBreak) - 1));
  return record->subtype == BreakSubtype::kRegion;
}

bool PageSlot::ContentEndsWithBreak() const {
  if (flow.ItemCount() == 0) {
    return false;
  }
  FlowCursor at;
  at.Init(flow, true);
  bool endsWithBreak = false;
  for (; !at.AtEnd(); at.Advance()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kBreak) {
      const auto* record = static_cast<const BreakRecord*>(flow.RecordAt(kind, at.records[2]));
      if (record->subtype == BreakSubtype::kSpace) {
        // A space neither sets nor clears the answer, so spaces after a region break do not hide
        // it.
        continue;
      }
      endsWithBreak = record->subtype == BreakSubtype::kRegion;
    } else if (kind == FlowKind::kTextRun || kind == FlowKind::kInlineObject) {
      endsWithBreak = false;
    }
  }
  return endsWithBreak;
}

void PageSlot::RemeasureFlow(SurfaceStyles& styles) {
  TextMeasurer* measurer = styles.GetMeasurer();
  if (measurer == nullptr) {
    return;
  }
  // Runs before the first style change are in the base style, so its font and space width are
  // needed before the walk begins.
  TextStyle style = baseText;
  styles.SelectStyleFont(style);
  std::int32_t space = measurer->MeasureText(u" ");
  FlowCursor at;
  at.Init(flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    switch (at.Kind()) {
      case FlowKind::kTextStyle:
        style = flow.GetStyleChange(at.records[8]);
        styles.SelectStyleFont(style);
        space = measurer->MeasureText(u" ");
        break;
      case FlowKind::kTextRun: {
        TextRunRecord& run = flow.TextRunAt(at.records[7]);
        run.width = measurer->MeasureText(run.text.View());
        break;
      }
      case FlowKind::kBreak: {
        auto* record = static_cast<BreakRecord*>(flow.MutableRecordAt(FlowKind::kBreak, at.records[2]));
        if (record->subtype == BreakSubtype::kSpace && record->value != 0) {
          // The width is kept in one byte, so a space 300 wide is stored as 255. Spaces of width 0
          // are skipped above and stay 0.
          record->value = static_cast<std::uint8_t>(std::clamp(space, 0, 255));
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace nubrio
