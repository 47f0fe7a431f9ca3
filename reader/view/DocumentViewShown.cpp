/*
 * Passes calls made under one set of names on to the view's own operations and helper objects. It
 * keeps no state and adds no checks, so results and failures are those of the operation called.
 */
#include "reader/view/DocumentView.h"

namespace nubrio {

bool DocumentView::HasShownDocument() const { return HasDocument(); }

const ParsedUrl& DocumentView::ShownUrl() const { return GetUrl(); }

bool DocumentView::IsShownView() const { return IsActiveView(); }

ReaderSettings* DocumentView::ShownSettings() const { return GetSettings(); }

DrawingSurface* DocumentView::ShownSurface() const { return GetSurface(); }

DocumentManager* DocumentView::ShownDocuments() const { return GetDocumentManager(); }

// The second argument is fixed to true here, so callers cannot choose it.
bool DocumentView::OpenLink(const StringSlice& url) { return Navigate(url, true); }

bool DocumentView::OpenPageWithRequest(const ParsedUrl& url, const HostCommand& request) {
  return OpenInternalPage(url, request);
}

bool DocumentView::ReopenWithRequest(const HostCommand& request) {
  return Navigation().ReopenWithRequest(request);
}

// Null goes in for the first and last arguments, so the caller learns nothing beyond the returned
// bool.
bool DocumentView::FollowLink(const LinkTarget& link, const Point* point) {
  return Links().Follow(nullptr, &link, point, nullptr);
}

bool DocumentView::GoBackInReading() { return GoBackInHistory(); }

bool DocumentView::StepTextSize(std::int32_t steps) { return ChangeFontSize(steps); }

void DocumentView::OnListPageShown() { OnPageShown(); }

void DocumentView::KeepPaneRecord(const ByteStream& record) { Places().StorePaneRecord(record); }

void DocumentView::ForgetPaneRecord() { Places().ClearPaneRecord(); }

}  // namespace nubrio
