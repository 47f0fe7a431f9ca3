/*
 * Adds to the common list page what search history rows need: a fixed title, opening an entry's
 * link through the owner, and clearing the history. Each of these goes through History(), which
 * finds the history behind the page's rows, and copes with there being none.
 */
#include "pages/list/SearchHistoryPageView.h"

#include "core/encoding/LanguageTable.h"
#include "library/host/ShownDocument.h"
#include "pages/history/ReadingHistory.h"
#include "pages/list/NewestFirstRows.h"

namespace nubrio {

SearchHistoryPageView::SearchHistoryPageView(ShownDocument& owner, PageWindow* window,
                                             DrawingSurface* surface)
    : ListPageView(ContentKind::kSearchHistory, owner, window, surface) {}

ReadingHistory* SearchHistoryPageView::History() const {
  TableSource* records = GetRecords();
  // The rows may be the reversed view or the history itself. Without records both casts give null,
  // and so does this.
  if (auto* reversed = dynamic_cast<NewestFirstRows*>(records)) {
    return &reversed->GetHistory();
  }
  return dynamic_cast<ReadingHistory*>(records);
}

// The history's database takes the page's title too, so that the window
// showing it is named as the page is.
void SearchHistoryPageView::UpdateTitle() {
  const StringSlice title = StringSlice::FromWide(GetStringResource(kTitleString));
  SetTitle(title);
  if (ReadingHistory* history = History()) {
    history->SetFilterText(title);
  }
}

void SearchHistoryPageView::OpenEntry(const RowPosition& row) {
  ReadingHistory* history = History();
  if (history == nullptr || !row.IsRow()) {
    return;
  }
  StringSlice url;
  history->GetEntryUrl(row, url);
  // An entry without a link opens nothing.
  if (!url.IsEmpty()) {
    (void)Owner().OpenLink(url);
  }
}

bool SearchHistoryPageView::DoCommand(std::uint32_t command, std::uint32_t argument) {
  if (command != kClearAction) {
    return ListPageView::DoCommand(command, argument);
  }
  ReadingHistory* history = History();
  if (history != nullptr && history->GetRowCount() > 0) {
    history->Clear();
    // The selected row has gone with the entries; a mark replaces it so that RefreshPage does not
    // ask for it again.
    SelectRow(RowPosition::AtEnd());
    SetMessageText(StringSlice());
    RefreshPage();
  }
  return true;
}

}  // namespace nubrio
