// The view's moves through its navigation history: recording the place it
// leaves, and going back and forward to the places kept.
#include "library/host/ReaderAction.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/FrameHost.h"
#include "reader/view/FrameMembership.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

constexpr char16_t kLibraryUrl[] = u"oeb:library";
constexpr char16_t kBookmarksUrl[] = u"oeb:bookmarks";

}  // namespace

// In a frame the frame set's navigator stands for this one, so that the frames share one history
// instead of each keeping its own.
Navigator& Navigator::HostNavigator() {
  FrameHost* host = m_membership.GetHost();
  return host != nullptr ? host->FrameSetNavigation() : *this;
}

NavigationHistory& Navigator::HostHistory() { return HostNavigator().History(); }

// The result and recorded tell different things: false means the place could not be kept or
// recording had no turn, while true with recorded false means that nothing was added and nothing
// failed.
bool Navigator::RecordPlace(bool& recorded) {
  recorded = false;
  if (!m_history.TakeRecordingTurn()) {
    return false;
  }
  if (FrameHost* host = m_membership.GetHost()) {
    // A frame's move is a move of the whole frame set: the host keeps the
    // place, with every frame's.
    return host->FrameSetNavigation().RecordPlace(recorded);
  }
  auto entry = std::unique_ptr<HistoryEntry>(new (std::nothrow) HistoryEntry);
  if (entry == nullptr) {
    return false;
  }
  // With the library or annotations bar open, that list is the place being left, so its URL is
  // recorded instead of the position in the book beneath it.
  ViewHost* frame = m_view.Services().host;
  std::uint32_t bar = frame != nullptr ? frame->GetVisibleBar() : 0;
  if (bar == ViewHost::kLibraryBar) {
    (void)entry->url.Parse(StringSlice(std::u16string_view(kLibraryUrl)), true);
  } else if (bar == ViewHost::kAnnotationsBar) {
    (void)entry->url.Parse(StringSlice(std::u16string_view(kBookmarksUrl)), true);
  } else if (bar == 0) {
    // An empty view has no place to keep, which is not a failure.
    if (!m_shown.HasDocument()) {
      return true;
    }
    if (!m_places.SaveLocation(*entry, false)) {
      return false;
    }
  }
  // Places of one frame set differ in their frames, which the state holds.
  return m_history.Add(std::move(entry), m_membership.ShowsFrames(), recorded);
}

bool Navigator::PushHistoryAndNotify(bool& recorded) {
  if (FrameHost* host = m_membership.GetHost()) {
    recorded = false;
    // The frame's own turn is taken here because its RecordPlace, which would take it, is not
    // reached on this path. The host then takes the turn of its own history.
    if (!m_history.TakeRecordingTurn()) {
      return false;
    }
    return host->FrameSetNavigation().PushHistoryAndNotify(recorded);
  }
  bool result = RecordPlace(recorded);
  ViewHost* frame = m_view.Services().host;
  if (result && recorded && frame != nullptr && frame->GetActiveView() != nullptr) {
    frame->GetActiveView()->NotifyHistoryRecorded(m_history.Index() - 1, m_history.Index());
  }
  return result;
}

// Makes sure the shown place can be returned to before the index moves away from it. An index
// equal to the count means the place has no entry yet; otherwise its entry is brought up to date
// by CanLeaveCurrentEntry.
bool Navigator::EnsureCurrentPlaceRecorded() {
  if (m_history.GetRecording() != NavigationHistory::Recording::kOn) {
    return true;
  }
  if (m_history.Index() == m_history.Count()) {
    bool recorded = false;
    if (!RecordPlace(recorded)) {
      return false;
    }
    if (recorded) {
      // The index is put on the entry just added, so that it stands for the shown place. With
      // three entries and index 3, recording gives four entries and index 4; this sets it back to
      // 3, and GoBack then goes to entry 2.
      m_history.SetIndex(m_history.Index() - 1);
    }
    return true;
  }
  return CanLeaveCurrentEntry();
}

// The fallback applies only at index 0, where no earlier place is left: a library or bookmarks
// page is reloaded, other pages lead to the library.
bool Navigator::GoBack(bool fallback) {
  if (m_history.Index() > 0) {
    if (!EnsureCurrentPlaceRecorded()) {
      return false;
    }
    // The index moves before the place is restored and stays moved if that fails.
    // GoBackToPreviousDocument relies on this to try the next earlier entry.
    m_history.SetIndex(m_history.Index() - 1);
    return m_places.RestoreLocation(*m_history.At(m_history.Index()), true);
  }
  if (!fallback || !m_shown.HasDocument()) {
    return false;
  }
  ContentKind kind = m_shown.GetContentKind();
  const UrlHost host = m_shown.GetUrl().GetHost();
  const bool listPage = host == UrlHost::kLibrary || host == UrlHost::kBookmarks;
  if (kind == ContentKind::kPage && listPage) {
    (void)ReloadUrl();
  } else if (kind == ContentKind::kPage || kind == ContentKind::kIndexPage || kind == ContentKind::kPicture) {
    if (ActionRunner* actions = m_view.Services().actions) {
      actions->ExecuteAction(ReaderAction::kLibrary);
    }
  }
  return true;
}

bool Navigator::GoBackInHistory() { return HostNavigator().GoBack(true); }

bool Navigator::GoForward() {
  if (FrameHost* host = m_membership.GetHost()) {
    return host->FrameSetNavigation().GoForward();
  }
  // With three entries, index 1 can go on to 2, but index 2 is the last and index 3 stands past
  // the end, so both are refused.
  if (m_history.Index() + 1 >= m_history.Count() || !CanLeaveCurrentEntry()) {
    return false;
  }
  m_history.SetIndex(m_history.Index() + 1);
  return m_places.RestoreLocation(*m_history.At(m_history.Index()), true);
}

// More than a test: it saves the shown location over the current entry, so that returning finds
// the place as it was left. While a bar is open the entry is left alone.
bool Navigator::CanLeaveCurrentEntry() {
  ViewHost* frame = m_view.Services().host;
  if (m_history.Index() >= m_history.Count() || (frame != nullptr && frame->GetVisibleBar() != 0)) {
    return true;
  }
  if (!m_shown.HasDocument()) {
    return false;
  }
  return m_places.SaveLocation(*m_history.At(m_history.Index()), false);
}

bool Navigator::GoToHistoryIndex(std::int32_t index) {
  // An index equal to the count is accepted but reached only when the history already stands
  // there, since GoForward stops at the last entry.
  if (index < 0 || static_cast<std::uint32_t>(index) > m_history.Count()) {
    return false;
  }
  while (static_cast<std::uint32_t>(index) < m_history.Index()) {
    if (!m_moves.GoBackInHistory()) {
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

bool Navigator::GoBackToPreviousDocument() {
  if (FrameHost* host = m_membership.GetHost()) {
    return host->FrameSetNavigation().GoBackToPreviousDocument();
  }
  if (m_history.Index() > 0 && m_shown.HasDocument()) {
    if (!EnsureCurrentPlaceRecorded()) {
      return false;
    }
    const std::uint32_t index = m_history.FindStartOfDocument(m_shown.GetUrl());
    if (index > 0) {
      // One past the other document's place, then back until a step holds.
      m_history.SetIndex(index);
      while (m_history.Index() > 0) {
        const std::uint32_t before = m_history.Index();
        if (GoBack(false)) {
          return true;
        }
        // An unmoved index means GoBack gave up before its step, and trying again would loop
        // without end.
        if (m_history.Index() == before) {
          break;
        }
      }
      // An earlier document exists but none of its places could be restored, so the library is not
      // opened in its stead.
      return false;
    }
  }
  // A content an anchor names ("$3", "$cover") goes back to the document's
  // own; a picture file shows its own already, and goes back as any
  // document does.
  SpecialContent* content = m_shown.GetCurrentContent();
  if (content != nullptr && content != m_shown.GetPageContent() && !m_shown.GetAnchor().IsEmpty()) {
    bool changed = false;
    if (!m_moves.ShowAnchor(StringSlice(), false, changed, true)) {
      return false;
    }
    m_display.Invalidate(changed);
    return true;
  }
  if (m_shown.HasDocument() && m_shown.GetUrl().GetHost() == UrlHost::kLibrary && ReloadUrl()) {
    return true;
  }
  if (ActionRunner* actions = m_view.Services().actions) {
    actions->ExecuteAction(ReaderAction::kLibrary);
  }
  return true;
}

bool Navigator::ReloadUrl() {
  if (!m_shown.HasDocument()) {
    return false;
  }
  // A copy, so that the URL does not depend on the shown document while OpenParsedUrl replaces it.
  ParsedUrl url = m_shown.GetUrl();
  return OpenParsedUrl(url, nullptr, false);
}

// Unlike GoBack, this jumps without saving the place left.
bool Navigator::ReturnToMarkedEntry() {
  const std::optional<std::uint32_t> marked = m_history.FindLastMarked();
  if (!marked) {
    return false;
  }
  m_history.SetIndex(*marked);
  return m_places.RestoreLocation(*m_history.At(*marked), true);
}

void Navigator::ClearHistory() { m_history.Clear(); }

}  // namespace nubrio
