// Saved places: what a place's stream holds and how the view returns to
// it.
#include "reader/view/PlaceKeeper.h"

#include <span>
#include <vector>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "library/ReaderSettings.h"
#include "library/host/SavedPlace.h"
#include "pages/pane/TwoPaneWindow.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ViewHost.h"

namespace nubrio {

PlaceKeeper::PlaceKeeper(DocumentView& view) : m_view(view) {}

PlaceKeeper::~PlaceKeeper() = default;

void PlaceKeeper::ClosePaneWindow() { m_paneWindow.reset(); }

bool PlaceKeeper::WriteFramePath(HistoryEntry& entry) {
  std::vector<std::uint32_t> path;
  m_view.Membership().GetFocusPath(path);
  return WriteFrameBlock(entry.state, path);
}

bool PlaceKeeper::SaveLocation(HistoryEntry& entry, bool fromPaginator) {
  entry.Clear();
  entry.origin = m_view.Navigation().History().TakePendingOrigin();
  entry.url = m_view.GetUrl();
  entry.url.SetAnchor(m_view.Contents().GetAnchor());
  // The frames' places go ahead of the content's state, which a content
  // does not always read to its end; the focus path only the active view
  // writes.
  if ((m_view.IsActiveView() && !WriteFramePath(entry)) || !m_view.Membership().WriteStates(entry.state)) {
    return false;
  }
  if (fromPaginator) {
    PageContent* page = m_view.GetPageContent();
    return page != nullptr && page->SaveState(entry.position, entry.flags, entry.state);
  }
  SpecialContent* content = m_view.GetCurrentContent();
  if (content == nullptr) {
    return false;
  }
  bool saved = content->SaveState(entry.position, entry.flags, entry.state);
  ByteStream& pane = content->PendingPaneRecord();
  if (saved && pane.Size() > 0) {
    std::vector<std::uint8_t> bytes(pane.Size());
    pane.SetPosition(0);
    saved = pane.ReadBytes(bytes.data(), pane.Size());
    ReaderSettings::WriteStateText(std::span<const std::uint8_t>(bytes), entry.state);
    saved = saved && entry.state.IsOk();
  }
  ClearPaneRecord();
  return saved;
}

bool PlaceKeeper::RestoreFrames(HistoryEntry& entry) {
  std::vector<std::uint32_t> path;
  FrameBlock block = FrameBlock::kAbsent;
  if (m_view.IsActiveView()) {
    block = ReadFrameBlock(entry.state, path);
    if (block == FrameBlock::kBad) {
      return false;
    }
  } else {
    entry.state.SetPosition(0);
  }
  m_view.Membership().ReadStates(entry.state);
  SpecialContent* content = m_view.GetCurrentContent();
  if (content == nullptr || !content->RestoreState(entry.position, entry.flags, entry.state)) {
    return false;
  }
  std::uint32_t paneAt = 0;
  if (block == FrameBlock::kRead && !path.empty() && !FindSavedPane(entry.state, paneAt)) {
    // The frame focus is applied when the frame set next moves it; without
    // frames the path names the focused area.
    m_view.Membership().RestoreFocusPath(path);
  }
  return true;
}

void PlaceKeeper::StorePaneRecord(const ByteStream& stream) {
  if (SpecialContent* content = m_view.GetCurrentContent()) {
    (void)content->PendingPaneRecord().CopyFrom(stream);
  }
}

void PlaceKeeper::ClearPaneRecord() {
  if (SpecialContent* content = m_view.GetCurrentContent()) {
    content->PendingPaneRecord().Clear();
  }
}

bool PlaceKeeper::RestoreLocation(HistoryEntry& entry, bool erase) {
  const auto pageShown = [this] {
    SpecialContent* content = m_view.GetCurrentContent();
    return content != nullptr && content == m_view.GetPageContent();
  };
  if (m_view.HasDocument() &&
      ParsedUrl::Equals(entry.url, m_view.GetUrl(), m_view.Contents().GetAnchor()) == 0) {
    const bool shownBefore = pageShown();
    if (m_view.GetCurrentContent() != nullptr && !RestoreFrames(entry)) {
      return false;
    }
    if (!shownBefore) {
      m_view.Invalidate(erase);
    } else {
      m_view.OnPageShown();
    }
    (void)RestoreSavedPane(entry.state);
    return true;
  }
  if (entry.url.IsSpecialPage()) {
    ViewHost* frame = m_view.Services().host;
    if (entry.url.GetHost() == UrlHost::kLibrary && frame != nullptr) {
      frame->ShowLibrary();
    }
    return true;
  }
  DocumentManager* manager = m_view.GetDocumentManager();
  if (manager == nullptr) {
    return false;
  }
  ParsedUrl url = entry.url;
  RefPtr<Document> document = manager->GetDocument(url);
  if (!document || !m_view.ShowDocument(document.Get(), entry.url.GetAnchor(), false)) {
    return false;
  }
  const bool shown = pageShown();
  PageContent* page = m_view.GetPageContent();
  if (!RestoreFrames(entry) && !shown && page != nullptr) {
    (void)page->GoToPage(1);
  }
  if (!shown) {
    m_view.Invalidate(erase);
  } else {
    m_view.OnPageShown();
  }
  (void)RestoreSavedPane(entry.state);
  return true;
}

bool PlaceKeeper::ReadStoredPlace(HistoryEntry& entry, bool audio) {
  AnnotationFile* file = m_view.Session().GetAnnotationFile();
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

}  // namespace nubrio
