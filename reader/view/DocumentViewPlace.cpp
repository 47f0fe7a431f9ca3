// Showing a document the manager opened, and the repaint that waits for
// the end of an update.
#include <memory>
#include <utility>

#include "book/document/Document.h"
#include "core/time/FileTimes.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "reader/view/AnchorScan.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ViewHost.h"

namespace nubrio {

// Opens the session first, then picks the anchor, then shows its content, because each step needs
// the one before. A session that will not open gives false at once; content that will not show
// closes the session again.
bool DocumentView::ShowDocument(Document* document, const StringSlice& anchor, bool record) {
  bool changed = false;
  if (!m_session.Open(document, changed, m_membership.GetFrameWord())) {
    return false;
  }
  m_session.SetAnchor(anchor);
  StringSlice shown = anchor;
  AnnotationFile* file = m_session.GetAnnotationFile();
  // The stored place chooses the page only for a recorded opening without an anchor. A nonzero
  // second-position word wins even over a stored first position. With neither, the cover is shown;
  // with a stored first position alone, the anchor stays empty.
  if (record && anchor.IsEmpty() && file != nullptr) {
    std::uint32_t flags = 0;
    std::uint32_t position = 0;
    ByteStream stored;
    bool hasPlace = file->GetReadingPosition(ReadingPosition::kFirst, flags, position, stored) == StoreStatus::kDone &&
                    stored.Size() > 0;
    if (file->GetWord(AnnotationWord::kSecondPositionCurrent) != 0) {
      shown = StringSlice(kAudioMarker);
    } else if (!hasPlace) {
      shown = StringSlice(kCoverMarker);
    }
  }
  bool contentChanged = false;
  if (!m_contents.ShowAnchor(shown, false, contentChanged, false)) {
    m_session.Close();
    return false;
  }
  if (m_services.host != nullptr) {
    m_services.host->HideListWindows();
  }
  if (file != nullptr) {
    file->NoteOpening(GetUtcMinutesSince1970() + m_session.GetDocument()->GetReadingTimeLead(), true);
  }
  // The bracket merges the repaints asked for during the refresh into one.
  BeginUpdate();
  RefreshAfterChange(changed || contentChanged, true, true, true);
  EndUpdate();
  return true;
}

// The content event goes out even when nothing changed; reloading and repainting wait for a
// change.
void DocumentView::RefreshAfterChange(bool changed, bool relayout, bool repaint, bool keepAnchor) {
  OnContentEvent(changed, relayout);
  if (m_content != nullptr && m_content == m_pageContent.get()) {
    m_sketches.Reset(false);
  }
  if (!changed) {
    return;
  }
  bool reload = true;
  // An anchor sought in steps is sought after the reload, which would give
  // the search up; the page shown meanwhile is the one a link to a missing
  // anchor leaves.
  std::unique_ptr<AnchorScan> seekLater;
  if (keepAnchor && ParsedUrl::HasHash(m_session.GetUrl().GetAnchor())) {
    // An anchor that was reached turns the reload off, since Reload would move to the stored place
    // instead.
    reload = !m_navigator.GoToAnchor(m_session.GetUrl().GetAnchor(), &seekLater);
  }
  bool pageShown = m_content != nullptr && m_content == m_pageContent.get();
  if (!pageShown && !IsAudioMarker(m_contents.GetAnchor().View())) {
    Invalidate(repaint);
    return;
  }
  if (relayout && reload) {
    Reload();
  } else {
    Invalidate(repaint);
  }
  if (seekLater != nullptr) {
    (void)m_navigator.SeekAnchor(std::move(seekLater));
  }
}

void DocumentView::Reload() {
  bool audio = IsAudioMarker(m_contents.GetAnchor().View());
  // Without page content, an empty or audio anchor leaves nothing to lay out. Any other anchor
  // goes on and may create the page content below.
  if ((m_pageContent == nullptr && m_contents.GetAnchor().IsEmpty()) || (m_pageContent == nullptr && audio)) {
    return;
  }
  HistoryEntry entry;
  entry.url = m_session.GetUrl();
  entry.url.SetAnchor(m_contents.GetAnchor());
  bool restored = false;
  if (m_places.ReadStoredPlace(entry, audio)) {
    BeginUpdate();
    restored = m_places.RestoreLocation(entry, true);
    EndUpdate();
  }
  if (restored) {
    return;
  }
  bool changed = false;
  if (m_pageContent == nullptr && !EnsurePageContent(false, changed)) {
    return;
  }
  (void)m_pageContent->GoToPage(1);
  // Going to the start entry must not add to the history, so recording is suppressed for that call
  // and the former mode put back.
  if (IsActiveView()) {
    NavigationHistory& history = m_navigator.History();
    NavigationHistory::Recording saved = history.GetRecording();
    history.SetRecording(NavigationHistory::Recording::kSuppressed);
    (void)m_navigator.GoToStartEntry();
    history.SetRecording(saved);
  }
  Invalidate(true);
}

void DocumentView::RelayoutCurrentPage() {
  bool contentChanged = false;
  bool moved = false;
  if (!m_contents.ReturnToPage(false, contentChanged, moved)) {
    return;
  }
  Reload();
  OnPageShown();
}

void DocumentView::BeginUpdate() {
  // Updates nest, and only the outermost one clears the flags, so an inner update cannot lose a
  // repaint already waiting.
  if (m_updateCount++ == 0) {
    m_repaintPending = false;
    m_erasePending = false;
  }
}

void DocumentView::EndUpdate() {
  if (m_updateCount == 0) {
    return;
  }
  // The count is already zero here, so Invalidate reaches the surface instead of noting the
  // request again. Two nested updates with Invalidate(false) and Invalidate(true) end in one
  // Invalidate(true).
  if (--m_updateCount == 0 && m_repaintPending) {
    m_repaintPending = false;
    Invalidate(m_erasePending);
  }
}

void DocumentView::Invalidate(bool erase) {
  if (m_updateCount > 0) {
    m_repaintPending = true;
    m_erasePending = m_erasePending || erase;
    return;
  }
  if (m_surface == nullptr) {
    return;
  }
  // Without an erase, a non-empty dirty rectangle limits the repaint. Otherwise the whole view is
  // repainted, with null passed when its rectangle is empty.
  if (erase || m_dirtyRect.IsEmpty()) {
    Rect all = m_viewPart.GetRect();
    m_surface->Invalidate(all.IsEmpty() ? nullptr : &all);
  } else {
    m_surface->Invalidate(&m_dirtyRect);
  }
}

}  // namespace nubrio
