// The navigation history: at most eight places, the current index, and
// the moves back and forward through them.
#include <new>

#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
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

bool DocumentView::RecordPlace(bool& recorded) {
  recorded = false;
  if (m_historySuppression == kSuppressed) {
    return false;
  }
  if (m_historySuppression == kRecordOnce) {
    m_historySuppression = kSuppressed;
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
    if (ParsedUrl::Equals(last.url, entry->url, entry->url.GetAnchor()) == 0 && last.flags == entry->flags) {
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
  if (kind == ContentKind::kPage || kind == ContentKind::kIndexPage || kind == ContentKind::kPicture) {
    if (m_frame != nullptr) {
      m_frame->ExecuteAction(0);
    }
  }
  return true;
}

bool DocumentView::GoForward() {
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

}  // namespace nubrio
