// The book's guide (its reference table of named places and its index
// tables) comes with the internal pages and the index queries: until then
// these operations find nothing, move nothing and record that they were
// asked, so that the reader actions can be seen reaching them.
#include "reader/view/DocumentView.h"

namespace nubrio {

bool DocumentView::GoToTableOfContents() {
  RecordStandInCall("GoToTableOfContents");
  return false;
}

bool DocumentView::GoToStart() {
  RecordStandInCall("GoToStart");
  return false;
}

bool DocumentView::GoToStartEntry() {
  RecordStandInCall("GoToStartEntry");
  return false;
}

bool DocumentView::GoToEntryNumber(std::uint32_t /*n*/) {
  RecordStandInCall("GoToEntryNumber");
  return false;
}

bool DocumentView::GoToRandomEntry(const StringSlice* /*table*/) {
  RecordStandInCall("GoToRandomEntry");
  return false;
}

std::int32_t DocumentView::FindReferencePosition(const StringSlice& /*name*/) {
  RecordStandInCall("FindReferencePosition");
  return -1;
}

void DocumentView::RelayoutCurrentPage() {
  bool contentChanged = false;
  bool moved = false;
  if (!ReturnToPageContent(false, contentChanged, moved)) {
    return;
  }
  Reload();
  OnPageShown();
}

}  // namespace nubrio
