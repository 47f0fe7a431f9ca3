// The navigation history: at most eight places, the current index, and
// the moves back and forward through them.
#include <new>

#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kSuppressed = 1;
constexpr std::uint32_t kRecordOnce = 2;
constexpr char16_t kLibraryUrl[] = u"oeb:library";
constexpr char16_t kBookmarksUrl[] = u"oeb:bookmarks";

}  // namespace

const HistoryEntry* DocumentView::GetHistoryEntry(std::uint32_t index) const {
  return index < m_history.size() ? m_history[index].get() : nullptr;
}

DocumentView& DocumentView::HistoryView() {
  return m_frameHost != nullptr ? static_cast<DocumentView&>(*m_frameHost) : *this;
}

DocumentView::HistoryCopy DocumentView::CopyHistory() const {
  HistoryCopy copy;
  copy.index = m_historyIndex;
  for (const std::unique_ptr<HistoryEntry>& entry : m_history) {
    auto copied = std::unique_ptr<HistoryEntry>(new (std::nothrow) HistoryEntry);
    copy.complete = copy.complete && copied != nullptr && copied->Assign(*entry);
    if (!copy.complete) {
      break;
    }
    copy.entries.push_back(std::move(copied));
  }
  return copy;
}

void DocumentView::RestoreHistory(HistoryCopy&& copy) {
  if (copy.complete) {
    m_history = std::move(copy.entries);
    m_historyIndex = copy.index;
  }
}

bool DocumentView::RecordPlace(bool& recorded) {
  recorded = false;
  if (m_historySuppression == kSuppressed) {
    return false;
  }
  if (m_historySuppression == kRecordOnce) {
    m_historySuppression = kSuppressed;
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
  m_history.resize(m_historyIndex);
  if (!m_history.empty()) {
    const HistoryEntry& last = *m_history.back();
    // Places of one frame set differ in their frames, which the state holds.
    if (ParsedUrl::Equals(last.url, entry->url, entry->url.GetAnchor()) == 0 && last.flags == entry->flags &&
        (!ShowsFrames() || last.state.HasSameBytes(entry->state))) {
      return true;
    }
  }
  if (m_history.size() < kHistoryLimit) {
    m_history.push_back(std::move(entry));
    ++m_historyIndex;
    recorded = true;
    return true;
  }
  // Full: the oldest place that no one marked goes (the first when all
  // are marked); the index stays.
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < m_history.size(); ++i) {
    if ((m_history[i]->origin & 0xFF) == 0) {
      dropped = i;
      break;
    }
  }
  m_history.erase(m_history.begin() + static_cast<std::ptrdiff_t>(dropped));
  m_history.push_back(std::move(entry));
  recorded = true;
  return false;
}

bool DocumentView::PushHistoryAndNotify(bool& recorded) {
  if (m_frameHost != nullptr) {
    recorded = false;
    if (m_historySuppression == kSuppressed) {
      return false;
    }
    if (m_historySuppression == kRecordOnce) {
      m_historySuppression = kSuppressed;
    }
    return m_frameHost->PushHistoryAndNotify(recorded);
  }
  bool result = RecordPlace(recorded);
  if (result && recorded && m_frame != nullptr && m_frame->GetDocumentView() != nullptr) {
    m_frame->GetDocumentView()->NotifyHistoryRecorded(m_historyIndex - 1, m_historyIndex);
  }
  return result;
}

bool DocumentView::EnsureCurrentPlaceRecorded() {
  if (m_historySuppression != 0) {
    return true;
  }
  if (m_historyIndex == m_history.size()) {
    bool recorded = false;
    if (!RecordPlace(recorded)) {
      return false;
    }
    if (recorded) {
      --m_historyIndex;
    }
    return true;
  }
  return CanLeaveCurrentEntry();
}

bool DocumentView::GoBack(bool fallback) {
  if (m_historyIndex > 0) {
    if (!EnsureCurrentPlaceRecorded()) {
      return false;
    }
    --m_historyIndex;
    return RestoreLocation(*m_history[m_historyIndex], true);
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
  if (m_historyIndex + 1 >= m_history.size() || !CanLeaveCurrentEntry()) {
    return false;
  }
  ++m_historyIndex;
  return RestoreLocation(*m_history[m_historyIndex], true);
}

bool DocumentView::CanLeaveCurrentEntry() {
  if (m_historyIndex >= m_history.size() || (m_frame != nullptr && m_frame->GetVisibleBar() != 0)) {
    return true;
  }
  if (!HasDocument()) {
    return false;
  }
  return SaveLocation(*m_history[m_historyIndex], false);
}

bool DocumentView::GoToHistoryIndex(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) > m_history.size()) {
    return false;
  }
  while (static_cast<std::uint32_t>(index) < m_historyIndex) {
    if (!GoBackInHistory()) {
      return false;
    }
  }
  while (static_cast<std::uint32_t>(index) > m_historyIndex) {
    if (!GoForward()) {
      return false;
    }
  }
  return true;
}

namespace {

// Two places of the library, or of the bookmarks, are one place whatever
// their query; others compare as URLs do.
bool SameDocument(const ParsedUrl& a, const ParsedUrl& b) {
  const bool aList = a.GetHost() == UrlHost::kLibrary || a.GetHost() == UrlHost::kBookmarks;
  if (aList && a.GetHost() == b.GetHost()) {
    return a.GetText().CompareTo(b.GetText(), false) == 0;
  }
  return ParsedUrl::Compare(a, b) == 0;
}

}  // namespace

bool DocumentView::GoBackToPreviousDocument() {
  if (m_frameHost != nullptr) {
    return m_frameHost->GoBackToPreviousDocument();
  }
  if (m_historyIndex > 0 && HasDocument()) {
    if (!EnsureCurrentPlaceRecorded()) {
      return false;
    }
    std::uint32_t index = m_historyIndex;
    while (index > 0 && SameDocument(m_history[index - 1]->url, m_url)) {
      --index;
    }
    if (index > 0) {
      // One past the other document's place, then back until a step holds.
      m_historyIndex = index;
      while (m_historyIndex > 0) {
        const std::uint32_t before = m_historyIndex;
        if (GoBack(false)) {
          return true;
        }
        if (m_historyIndex == before) {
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
  ParsedUrl url = m_url;
  return OpenParsedUrl(url, nullptr, false);
}

std::int32_t DocumentView::FindHistoryDistance(const ParsedUrl& url) {
  for (std::size_t i = 0; i < m_history.size(); ++i) {
    if (ParsedUrl::Equals(m_history[i]->url, url, url.GetAnchor()) == 0) {
      return static_cast<std::int32_t>(m_history.size() - i - 1);
    }
  }
  return -1;
}

void DocumentView::MarkNextHistoryEntry() { m_pendingOrigin = 1; }

bool DocumentView::ReturnToMarkedEntry() {
  for (std::size_t i = m_history.size(); i > 0; --i) {
    if (m_history[i - 1]->origin != 0) {
      m_historyIndex = static_cast<std::uint32_t>(i - 1);
      return RestoreLocation(*m_history[i - 1], true);
    }
  }
  return false;
}

void DocumentView::ClearHistory() {
  m_history.clear();
  m_historyIndex = 0;
  m_pendingOrigin = 0;
}

}  // namespace nubrio
