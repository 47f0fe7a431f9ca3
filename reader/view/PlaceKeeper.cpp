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
#include "reader/view/FrameMembership.h"
#include "reader/view/HistoryEntry.h"
#include "reader/view/NavigationHistory.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

PlaceKeeper::PlaceKeeper(ViewSurroundings& view, ShownPage& shown, PlaceMoves& moves, ViewDisplay& display,
                         FrameMembership& membership, ShownDocument& paneOwner)
    : m_view(view),
      m_shown(shown),
      m_moves(moves),
      m_display(display),
      m_membership(membership),
      m_paneOwner(paneOwner) {}

PlaceKeeper::~PlaceKeeper() = default;

void PlaceKeeper::ClosePaneWindow() { m_paneWindow.reset(); }

bool PlaceKeeper::WriteFramePath(HistoryEntry& entry) {
  std::vector<std::uint32_t> path;
  m_membership.GetFocusPath(path);
  return WriteFrameBlock(entry.state, path);
}

// Fills the entry from scratch in the order RestoreFrames reads it back: focus path, frames'
// places, content's state. After a false return the entry may be partly written.
bool PlaceKeeper::SaveLocation(HistoryEntry& entry, bool fromPaginator) {
  entry.Clear();
  entry.origin = m_moves.History().TakePendingOrigin();
  entry.url = m_shown.GetUrl();
  entry.url.SetAnchor(m_shown.GetAnchor());
  // The frames' places go ahead of the content's state, which a content
  // does not always read to its end; the focus path only the active view
  // writes.
  if ((m_view.IsActiveView() && !WriteFramePath(entry)) || !m_membership.WriteStates(entry.state)) {
    return false;
  }
  if (fromPaginator) {
    PageContent* page = m_shown.GetPageContent();
    return page != nullptr && page->SaveState(entry.position, entry.flags, entry.state);
  }
  SpecialContent* content = m_shown.GetCurrentContent();
  if (content == nullptr) {
    return false;
  }
  bool saved = content->SaveState(entry.position, entry.flags, entry.state);
  ByteStream& pane = content->PendingPaneRecord();
  // A pending two-pane record is appended behind the content's state, where FindSavedPane later
  // looks for it. It is read from its start, and an empty record adds nothing.
  if (saved && pane.Size() > 0) {
    std::vector<std::uint8_t> bytes(pane.Size());
    pane.SetPosition(0);
    saved = pane.ReadBytes(bytes.data(), pane.Size());
    ReaderSettings::WriteStateText(std::span<const std::uint8_t>(bytes), entry.state);
    saved = saved && entry.state.IsOk();
  }
  // Cleared even when saving failed, so a record is offered to one entry only. The earlier
  // returns, among them the paginator's, leave it pending.
  ClearPaneRecord();
  return saved;
}

// Reads the stream in the order SaveLocation wrote it, so the steps cannot be swapped. An absent
// frame block is no failure, but a bad one stops before any frame or content is touched.
bool PlaceKeeper::RestoreFrames(HistoryEntry& entry) {
  std::vector<std::uint32_t> path;
  FrameBlock block = FrameBlock::kAbsent;
  if (m_view.IsActiveView()) {
    block = ReadFrameBlock(entry.state, path);
    if (block == FrameBlock::kBad) {
      return false;
    }
  } else {
    // A view that is not active takes no focus path and just starts at the beginning of the
    // stream.
    entry.state.SetPosition(0);
  }
  m_membership.ReadStates(entry.state);
  SpecialContent* content = m_shown.GetCurrentContent();
  if (content == nullptr || !content->RestoreState(entry.position, entry.flags, entry.state)) {
    return false;
  }
  // The focus path is applied last, once the content has its state, and is left alone when the
  // place also carries a two-pane window.
  std::uint32_t paneAt = 0;
  if (block == FrameBlock::kRead && !path.empty() && !FindSavedPane(entry.state, paneAt)) {
    // The frame focus is applied when the frame set next moves it; without
    // frames the path names the focused area.
    m_membership.RestoreFocusPath(path);
  }
  return true;
}

// The record lives with the shown content, so without content nothing is kept.
void PlaceKeeper::StorePaneRecord(const ByteStream& stream) {
  if (SpecialContent* content = m_shown.GetCurrentContent()) {
    (void)content->PendingPaneRecord().CopyFrom(stream);
  }
}

void PlaceKeeper::ClearPaneRecord() {
  if (SpecialContent* content = m_shown.GetCurrentContent()) {
    content->PendingPaneRecord().Clear();
  }
}

// Takes one of three ways: the place is in the document already shown, it is a special page, or
// its document must be opened first. Only the first and last restore state and then any saved
// two-pane window, whose failure does not change the result.
bool PlaceKeeper::RestoreLocation(HistoryEntry& entry, bool erase) {
  const auto pageShown = [this] {
    SpecialContent* content = m_shown.GetCurrentContent();
    return content != nullptr && content == m_shown.GetPageContent();
  };
  // Equals gives 0 for a match, here of both the URL and the anchor.
  if (m_shown.HasDocument() &&
      ParsedUrl::Equals(entry.url, m_shown.GetUrl(), m_shown.GetAnchor()) == 0) {
    // Noted before RestoreFrames runs, so the choice of refresh below rests on what was shown
    // beforehand.
    const bool shownBefore = pageShown();
    if (m_shown.GetCurrentContent() != nullptr && !RestoreFrames(entry)) {
      return false;
    }
    if (!shownBefore) {
      m_display.Invalidate(erase);
    } else {
      m_display.OnPageShown();
    }
    (void)RestoreSavedPane(entry.state);
    return true;
  }
  // A special page has no document to open or state to restore, so the call ends here with true.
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
  // The manager gets a copy, so the entry's own URL, whose anchor is needed next, stays as it was.
  ParsedUrl url = entry.url;
  RefPtr<Document> document = manager->GetDocument(url);
  if (!document || !m_moves.ShowDocument(document.Get(), entry.url.GetAnchor(), false)) {
    return false;
  }
  const bool shown = pageShown();
  PageContent* page = m_shown.GetPageContent();
  // The document has already changed by now, so a state that cannot be restored does not fail the
  // call, unlike in the branch for the document already shown.
  if (!RestoreFrames(entry) && !shown && page != nullptr) {
    (void)page->GoToPage(1);
  }
  if (!shown) {
    m_display.Invalidate(erase);
  } else {
    m_display.OnPageShown();
  }
  (void)RestoreSavedPane(entry.state);
  return true;
}

// Fills only the state, flags and position; the entry's URL is left to the caller.
bool PlaceKeeper::ReadStoredPlace(HistoryEntry& entry, bool audio) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (file == nullptr) {
    return false;
  }
  std::uint32_t flags = 0;
  std::uint32_t position = 0;
  ByteStream stored;
  ReadingPosition which = audio ? ReadingPosition::kSecond : ReadingPosition::kFirst;
  // The stored state must be whole 32-bit words and not empty: 8 bytes pass, 0 or 10 are refused.
  // Flags and position are set only after the copy succeeds.
  if (file->GetReadingPosition(which, flags, position, stored) != StoreStatus::kDone || stored.Size() == 0 ||
      stored.Size() % 4 != 0 || !entry.state.CopyFrom(stored)) {
    return false;
  }
  entry.flags = flags;
  entry.position = static_cast<std::int32_t>(position);
  return true;
}

}  // namespace nubrio
