/*
 * Clears, copies and moves the record from which a page can be laid out again. Copying can fail
 * because it duplicates the reader and tag states, while moving hands them over and empties the
 * source.
 */
#include "layout/flow/PageRecord.h"

namespace nubrio {

void PageRecord::Reset() {
  number = kNoPage;
  numberEstimated = false;
  start = 0;
  reference = 0;
  steps = 0;
  end = kNoPage;
  stamp = 0;
  readerState.Clear();
  readerState.SetPosition(0);
  elementState.Clear();
  textStyle = TextStyle{};
  blockStyle = BlockStyle{};
  flags = kRecordStatesLaidOut;
  anchors.Clear();
  focusedLink = kNoPage;
}

bool PageRecord::CopyFrom(const PageRecord& other) {
  if (this == &other) {
    return true;
  }
  // The copies that can fail come first, so on false the plain fields below keep their old values,
  // though the reader state may already be the other's.
  if (!readerState.CopyFrom(other.readerState) || !elementState.CopyFrom(other.elementState)) {
    return false;
  }
  number = other.number;
  numberEstimated = other.numberEstimated;
  start = other.start;
  reference = other.reference;
  steps = other.steps;
  end = other.end;
  stamp = other.stamp;
  textStyle = other.textStyle;
  blockStyle = other.blockStyle;
  flags = other.flags;
  anchors.Clear();
  focusedLink = other.focusedLink;
  return true;
}

void PageRecord::MoveFrom(PageRecord& other) {
  // Without this test the Reset at the end would wipe the record moved onto itself.
  if (this == &other) {
    return;
  }
  number = other.number;
  numberEstimated = other.numberEstimated;
  start = other.start;
  reference = other.reference;
  steps = other.steps;
  end = other.end;
  stamp = other.stamp;
  readerState.MoveFrom(other.readerState);
  elementState.TakeFrom(other.elementState);
  textStyle = other.textStyle;
  blockStyle = other.blockStyle;
  flags = other.flags;
  anchors.MoveFrom(other.anchors);
  focusedLink = other.focusedLink;
  other.Reset();
}

}  // namespace nubrio
