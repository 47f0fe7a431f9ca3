// Saved places: what a place's stream holds and how the view returns to
// it; showing a document the manager opened; and the repaint that waits
// for the end of an update.
#include <span>
#include <vector>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/time/FileTimes.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"
#include "reader/view/SavedPlace.h"

namespace nubrio {

void DocumentView::GetFocusPath(std::vector<std::uint32_t>& path) {
  // Without frames the path is the view's own focused area.
  path.assign(1, static_cast<std::uint32_t>(m_areas.Focused()));
}

void DocumentView::RestoreFocusPath(const std::vector<std::uint32_t>& path) {
  m_areas.SetFocused(static_cast<std::int32_t>(path.back()));
}

bool DocumentView::WriteFramePath(HistoryEntry& entry) {
  std::vector<std::uint32_t> path;
  GetFocusPath(path);
  return WriteFrameBlock(entry.state, path);
}

bool DocumentView::SaveLocation(HistoryEntry& entry, bool fromPaginator) {
  entry.Clear();
  entry.origin = m_navigator.History().TakePendingOrigin();
  entry.url = m_url;
  entry.url.SetAnchor(m_contentAnchor);
  // The frames' places go ahead of the content's state, which a content
  // does not always read to its end; the focus path only the active view
  // writes.
  if ((IsActiveView() && !WriteFramePath(entry)) || !WriteFrameStates(entry.state)) {
    return false;
  }
  if (fromPaginator) {
    return m_pageContent != nullptr && m_pageContent->SaveState(entry.position, entry.flags, entry.state);
  }
  if (m_content == nullptr) {
    return false;
  }
  bool saved = m_content->SaveState(entry.position, entry.flags, entry.state);
  ByteStream& pane = m_content->PendingPaneRecord();
  if (saved && pane.Size() > 0) {
    std::vector<std::uint8_t> bytes(pane.Size());
    pane.SetPosition(0);
    saved = pane.ReadBytes(bytes.data(), pane.Size());
    ReaderSettings::WriteStateText(std::span<const std::uint8_t>(bytes), entry.state);
    saved = saved && entry.state.IsOk();
  }
  ClearContentState();
  return saved;
}

bool DocumentView::RestoreFrames(HistoryEntry& entry) {
  std::vector<std::uint32_t> path;
  FrameBlock block = FrameBlock::kAbsent;
  if (IsActiveView()) {
    block = ReadFrameBlock(entry.state, path);
    if (block == FrameBlock::kBad) {
      return false;
    }
  } else {
    entry.state.SetPosition(0);
  }
  ReadFrameStates(entry.state);
  if (m_content == nullptr || !m_content->RestoreState(entry.position, entry.flags, entry.state)) {
    return false;
  }
  std::uint32_t paneAt = 0;
  if (block == FrameBlock::kRead && !path.empty() && !FindSavedPane(entry.state, paneAt)) {
    // The frame focus is applied when the frame set next moves it; without
    // frames the path names the focused area.
    RestoreFocusPath(path);
  }
  return true;
}

void DocumentView::StorePaneRecord(const ByteStream& stream) {
  if (m_content != nullptr) {
    (void)m_content->PendingPaneRecord().CopyFrom(stream);
  }
}

void DocumentView::ClearContentState() {
  if (m_content != nullptr) {
    m_content->PendingPaneRecord().Clear();
  }
}

bool DocumentView::RestoreLocation(HistoryEntry& entry, bool erase) {
  bool pageShown = m_content != nullptr && m_content == m_pageContent.get();
  if (HasDocument() && ParsedUrl::Equals(entry.url, m_url, m_contentAnchor) == 0) {
    if (m_content != nullptr && !RestoreFrames(entry)) {
      return false;
    }
    if (!pageShown) {
      Invalidate(erase);
    } else {
      OnPageShown();
    }
    (void)RestoreSavedPane(entry.state);
    return true;
  }
  if (entry.url.IsSpecialPage()) {
    if (entry.url.GetHost() == UrlHost::kLibrary && m_frame != nullptr) {
      m_frame->ShowLibrary();
    }
    return true;
  }
  if (m_manager == nullptr) {
    return false;
  }
  ParsedUrl url = entry.url;
  RefPtr<Document> document = m_manager->GetDocument(url);
  if (!document || !ShowDocument(document.Get(), entry.url.GetAnchor(), false)) {
    return false;
  }
  pageShown = m_content != nullptr && m_content == m_pageContent.get();
  if (!RestoreFrames(entry) && !pageShown && m_pageContent != nullptr) {
    (void)m_pageContent->GoToPage(1);
  }
  if (!pageShown) {
    Invalidate(erase);
  } else {
    OnPageShown();
  }
  (void)RestoreSavedPane(entry.state);
  return true;
}

bool DocumentView::ShowDocument(Document* document, const StringSlice& anchor, bool record) {
  bool changed = false;
  if (!OpenDocumentUrl(document, changed, m_ownFrameWord)) {
    return false;
  }
  m_url.SetAnchor(anchor);
  StringSlice shown = anchor;
  AnnotationFile* file = m_annotationFile.Get();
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
  if (!ShowAnchorContent(shown, false, contentChanged, false)) {
    CloseDocument();
    return false;
  }
  if (m_frame != nullptr) {
    m_frame->HideListWindows();
  }
  if (file != nullptr) {
    (void)file->SetWord(AnnotationWord::kOpenCount, file->GetWord(AnnotationWord::kOpenCount) + 1);
    (void)file->SetReadingTime(GetUtcMinutesSince1970() + m_document->GetReadingTimeLead());
  }
  BeginUpdate();
  RefreshAfterChange(changed || contentChanged, true, true, true);
  EndUpdate();
  return true;
}

bool DocumentView::FillPlaceFromAnnotationFile(HistoryEntry& entry, bool audio) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return false;
  }
  std::uint32_t flags = 0;
  std::uint32_t position = 0;
  ByteStream stored;
  ReadingPosition which = audio ? ReadingPosition::kSecond : ReadingPosition::kFirst;
  if (file->GetReadingPosition(which, flags, position, stored) != StoreStatus::kDone || stored.Size() == 0 ||
      stored.Size() % 4 != 0 || !entry.state.CopyFrom(stored)) {
    return false;
  }
  entry.flags = flags;
  entry.position = static_cast<std::int32_t>(position);
  return true;
}

void DocumentView::Reload() {
  bool audio = IsAudioMarker(m_contentAnchor.View());
  if ((m_pageContent == nullptr && m_contentAnchor.IsEmpty()) || (m_pageContent == nullptr && audio)) {
    return;
  }
  HistoryEntry entry;
  entry.url = m_url;
  entry.url.SetAnchor(m_contentAnchor);
  bool restored = false;
  if (FillPlaceFromAnnotationFile(entry, audio)) {
    BeginUpdate();
    restored = RestoreLocation(entry, true);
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
  if (IsActiveView()) {
    NavigationHistory& history = m_navigator.History();
    NavigationHistory::Recording saved = history.GetRecording();
    history.SetRecording(NavigationHistory::Recording::kSuppressed);
    (void)m_navigator.GoToStartEntry();
    history.SetRecording(saved);
  }
  Invalidate(true);
}

void DocumentView::ReopenCurrent() {
  if (!HasDocument() || m_manager == nullptr) {
    return;
  }
  ParsedUrl url = m_url;
  StringSlice anchor = m_url.GetAnchor();
  CloseDocument();
  RefPtr<Document> document = m_manager->GetDocument(url);
  if (document) {
    (void)ShowDocument(document.Get(), anchor, true);
  }
}

void DocumentView::BeginUpdate() {
  if (m_updateCount++ == 0) {
    m_repaintPending = false;
    m_erasePending = false;
  }
}

void DocumentView::EndUpdate() {
  if (m_updateCount == 0) {
    return;
  }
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
  if (erase || m_dirtyRect.IsEmpty()) {
    Rect all = m_viewPart.GetRect();
    m_surface->Invalidate(all.IsEmpty() ? nullptr : &all);
  } else {
    m_surface->Invalidate(&m_dirtyRect);
  }
}

}  // namespace nubrio
