// The view's moves through its navigation history: recording the place it
// leaves, and going back and forward to the places kept.
#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr char16_t kLibraryUrl[] = u"oeb:library";
constexpr char16_t kBookmarksUrl[] = u"oeb:bookmarks";

}  // namespace

// The host keeps the history for its whole frame set, so a view inside a frame answers with the
// host and a view without one with itself.
DocumentView& DocumentView::HistoryView() {
  return m_frameHost != nullptr ? static_cast<DocumentView&>(*m_frameHost) : *this;
}

// The result tells whether the call went through, and recorded whether an entry was added. Both
// matter: a view with nothing to record answers true with recorded false.
bool DocumentView::RecordPlace(bool& recorded) {
  recorded = false;
  if (!m_history.TakeRecordingTurn()) {
    return false;
  }
  if (m_frameHost != nullptr) {
    // A frame's move is a move of the whole frame set: the host keeps the
    // place, with every frame's.
    return m_frameHost->RecordPlace(recorded);
  }
  auto entry = std::unique_ptr<HistoryEntry>(new (std::nothrow) HistoryEntry);
  if (entry == nullptr) {
    return false;
  }
  // An open library or annotations bar is itself the place: the entry gets that bar's URL and not
  // the position in the book. With no bar showing, the book position is saved.
  std::uint32_t bar = m_frame != nullptr ? m_frame->GetVisibleBar() : 0;
  if (bar == ReaderFrame::kLibraryBar) {
    (void)entry->url.Parse(StringSlice(std::u16string_view(kLibraryUrl)), true);
  } else if (bar == ReaderFrame::kAnnotationsBar) {
    (void)entry->url.Parse(StringSlice(std::u16string_view(kBookmarksUrl)), true);
  } else if (bar == 0) {
    if (!HasDocument()) {
      return true;
    }
    if (!SaveLocation(*entry, false)) {
      return false;
    }
  }
  // Places of one frame set differ in their frames, which the state holds.
  return m_history.Add(std::move(entry), ShowsFrames(), recorded);
}

bool DocumentView::PushHistoryAndNotify(bool& recorded) {
  if (m_frameHost != nullptr) {
    recorded = false;
    // A frame takes its own turn here before handing over to the host. On the other path
    // RecordPlace takes the turn, so taking it here as well would use up two for one move.
    if (!m_history.TakeRecordingTurn()) {
      return false;
    }
    return m_frameHost->PushHistoryAndNotify(recorded);
  }
  bool result = RecordPlace(recorded);
  if (result && recorded && m_frame != nullptr && m_frame->GetDocumentView() != nullptr) {
    // Adding leaves the index one past the new entry, so the move reported is from the entry just
    // recorded to the position after it, for example from 2 to 3.
    m_frame->GetDocumentView()->NotifyHistoryRecorded(m_history.Index() - 1, m_history.Index());
  }
  return result;
}

// Makes sure the place about to be left can be returned to. An index equal to the count means that
// the shown place has no entry yet, so one is added; otherwise the entry it came from is brought
// up to date. With recording not on, there is nothing to do and the move may go on.
bool DocumentView::EnsureCurrentPlaceRecorded() {
  if (m_history.GetRecording() != NavigationHistory::Recording::kOn) {
    return true;
  }
  if (m_history.Index() == m_history.Count()) {
    bool recorded = false;
    if (!RecordPlace(recorded)) {
      return false;
    }
    if (recorded) {
      // The index is set back onto the new entry. With three entries and index 3, recording makes
      // the index 4; this returns it to 3, and GoBack then steps to 2. Without it GoBack would
      // restore the place just recorded.
      m_history.SetIndex(m_history.Index() - 1);
    }
    return true;
  }
  return CanLeaveCurrentEntry();
}

// With an entry behind, the current place is kept first and the index moves before the restore, so
// a failed restore leaves the index one lower; GoBackToPreviousDocument relies on that. With none
// behind, fallback decides whether a list page is reloaded or the library asked for.
bool DocumentView::GoBack(bool fallback) {
  if (m_history.Index() > 0) {
    if (!EnsureCurrentPlaceRecorded()) {
      return false;
    }
    m_history.SetIndex(m_history.Index() - 1);
    return RestoreLocation(*m_history.At(m_history.Index()), true);
  }
  if (!fallback || !HasDocument()) {
    return false;
  }
  ContentKind kind = GetContentKind();
  const bool listPage = m_url.GetHost() == UrlHost::kLibrary || m_url.GetHost() == UrlHost::kBookmarks;
  if (kind == ContentKind::kPage && listPage) {
    (void)ReloadUrl();
  } else if (kind == ContentKind::kPage || kind == ContentKind::kIndexPage || kind == ContentKind::kPicture) {
    if (m_frame != nullptr) {
      m_frame->ExecuteAction(ReaderAction::kLibrary);
    }
  }
  return true;
}

bool DocumentView::GoForward() {
  if (m_frameHost != nullptr) {
    return m_frameHost->GoForward();
  }
  // An entry must lie ahead: with three entries, index 1 may go on to 2, but index 2 may not. Only
  // then is the current place saved.
  if (m_history.Index() + 1 >= m_history.Count() || !CanLeaveCurrentEntry()) {
    return false;
  }
  m_history.SetIndex(m_history.Index() + 1);
  return RestoreLocation(*m_history.At(m_history.Index()), true);
}

// Writes the present position into the current entry, so that a later return lands where reading
// stopped and not where the entry was first made. Past the last entry, or with a bar showing,
// there is no book place to store and leaving is allowed.
bool DocumentView::CanLeaveCurrentEntry() {
  if (m_history.Index() >= m_history.Count() || (m_frame != nullptr && m_frame->GetVisibleBar() != 0)) {
    return true;
  }
  if (!HasDocument()) {
    return false;
  }
  return SaveLocation(*m_history.At(m_history.Index()), false);
}

// The moves are made one entry at a time, each through the ordinary step. A step that fails ends
// the walk and leaves the view where the earlier steps brought it.
bool DocumentView::GoToHistoryIndex(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) > m_history.Count()) {
    return false;
  }
  while (static_cast<std::uint32_t>(index) < m_history.Index()) {
    if (!GoBackInHistory()) {
      return false;
    }
  }
  while (static_cast<std::uint32_t>(index) > m_history.Index()) {
    if (!GoForward()) {
      return false;
    }
  }
  return true;
}

// Looks first for a place of another document in the history. With none there, a content shown
// over the book text is left, then the library's own page is reloaded, and last the frame is asked
// for the library.
bool DocumentView::GoBackToPreviousDocument() {
  if (m_frameHost != nullptr) {
    return m_frameHost->GoBackToPreviousDocument();
  }
  if (m_history.Index() > 0 && HasDocument()) {
    if (!EnsureCurrentPlaceRecorded()) {
      return false;
    }
    // With places A, A, B, B and the view in B, the start is 2. Setting the index there makes the
    // next step back land on 1, the last place in A. A start of 0 means no other document lies
    // before this one.
    const std::uint32_t index = m_history.FindStartOfDocument(m_url);
    if (index > 0) {
      // One past the other document's place, then back until a step holds.
      m_history.SetIndex(index);
      while (m_history.Index() > 0) {
        // A failed step that lowered the index met a place that could not be restored, and the
        // next older one is tried. A failed step that left it alone would fail the same way again,
        // so the loop ends instead of running forever.
        const std::uint32_t before = m_history.Index();
        if (GoBack(false)) {
          return true;
        }
        if (m_history.Index() == before) {
          break;
        }
      }
      return false;
    }
  }
  if (m_content != nullptr && m_content != m_pageContent.get()) {
    bool changed = false;
    if (!ShowAnchorContent(StringSlice(), false, changed, true)) {
      return false;
    }
    Invalidate(changed);
    return true;
  }
  if (HasDocument() && m_url.GetHost() == UrlHost::kLibrary && ReloadUrl()) {
    return true;
  }
  if (m_frame != nullptr) {
    m_frame->ExecuteAction(ReaderAction::kLibrary);
  }
  return true;
}

bool DocumentView::ReloadUrl() {
  if (!HasDocument()) {
    return false;
  }
  // A copy is opened because closing the document clears m_url.
  ParsedUrl url = m_url;
  return OpenParsedUrl(url, nullptr, false);
}

bool DocumentView::ReturnToMarkedEntry() {
  const std::optional<std::uint32_t> marked = m_history.FindLastMarked();
  if (!marked) {
    return false;
  }
  // The index jumps straight to the marked entry. Unlike GoBack and GoForward, this does not save
  // the place being left.
  m_history.SetIndex(*marked);
  return RestoreLocation(*m_history.At(*marked), true);
}

void DocumentView::ClearHistory() { m_history.Clear(); }

}  // namespace nubrio
