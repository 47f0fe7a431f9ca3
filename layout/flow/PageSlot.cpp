#include "layout/flow/PageSlot.h"

namespace nubrio {

void PageSlot::Empty() {
  used = false;
  start = 0;
  end = kNoPage;
  number = kNoPage;
  flow.Clear();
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

}  // namespace nubrio
