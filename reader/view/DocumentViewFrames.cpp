// A document view as a frame of a reader view's frame set: the host that
// made it, its quiet opening at its source, its return to a saved place
// and the keyboard focus given to its content.
#include "book/document/DocumentManager.h"
#include "reader/view/DocumentView.h"
#include "reader/view/LinkStrings.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {


}  // namespace

void DocumentView::SetFrameHost(ReaderView* host, std::uint32_t frameWord) {
  m_frameHost = host;
  m_ownFrameWord = frameWord;
}

DocumentView* DocumentView::FindTargetFrame(const StringSlice& target) {
  return m_frameHost != nullptr ? m_frameHost->FindTargetFrameFrom(*this, target) : this;
}

bool DocumentView::OpenFrameSource(const StringSlice& url) {
  ParsedUrl parsed;
  if (IsWebLink(url) || !parsed.SetText(url, nullptr) || !parsed.IsDocumentKind() || m_manager == nullptr) {
    return false;
  }
  LifetimeGuard guard(&m_lifetime);
  const NavigationHistory::Recording saved = m_history.GetRecording();
  m_history.SetRecording(NavigationHistory::Recording::kSuppressed);
  // A page may name any number of missing frames: none of them shows a
  // message.
  const bool reported = m_manager->SetReportErrors(false);
  RefPtr<Document> document = m_manager->GetDocument(parsed);
  const bool opened = guard.IsAlive() && document && ShowDocument(document.Get(), parsed.GetAnchor(), true);
  m_manager->RestoreReportErrors(reported);
  if (guard.IsAlive()) {
    m_history.SetRecording(saved);
  }
  return opened;
}

bool DocumentView::RestoreFramePlace(HistoryEntry& entry) {
  if (!entry.url.IsDocumentKind() || m_manager == nullptr) {
    return false;
  }
  LifetimeGuard guard(&m_lifetime);
  const NavigationHistory::Recording saved = m_history.GetRecording();
  m_history.SetRecording(NavigationHistory::Recording::kSuppressed);
  const bool reported = m_manager->SetReportErrors(false);
  const bool restored = RestoreLocation(entry, true);
  m_manager->RestoreReportErrors(reported);
  if (guard.IsAlive()) {
    m_history.SetRecording(saved);
  }
  return restored;
}

void DocumentView::TakeFocus() {
  if (m_content != nullptr) {
    m_content->GetView().SetFocus();
  }
}

}  // namespace nubrio
