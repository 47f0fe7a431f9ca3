/*
 * Keeps a bounded list of places and the index where the next one goes in. Adding cuts the list at
 * that index first, so places ahead of it are lost. A caller that may have to undo this takes a
 * copy beforehand and restores it.
 */
#include "reader/view/NavigationHistory.h"

#include <new>

namespace nubrio {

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

bool NavigationHistory::TakeRecordingTurn() {
  if (m_recording == Recording::kSuppressed) {
    return false;
  }
  // The single turn is spent here, so further moves record nothing until a caller sets the state
  // again.
  if (m_recording == Recording::kOnce) {
    m_recording = Recording::kSuppressed;
  }
  return true;
}

std::uint32_t NavigationHistory::TakePendingOrigin() {
  const std::uint32_t origin = m_pendingOrigin;
  m_pendingOrigin = 0;
  return origin;
}

bool NavigationHistory::Add(std::unique_ptr<HistoryEntry> entry, bool compareState, bool& recorded) {
  recorded = false;
  // The index must not exceed the count: resize would then append null entries, and the comparison
  // below dereferences the last one.
  m_entries.resize(m_index);
  if (!m_entries.empty()) {
    const HistoryEntry& last = *m_entries.back();
    if (ParsedUrl::Equals(last.url, entry->url, entry->url.GetAnchor()) == 0 && last.flags == entry->flags &&
        (!compareState || last.state.HasSameBytes(entry->state))) {
      return true;
    }
  }
  if (m_entries.size() < kLimit) {
    m_entries.push_back(std::move(entry));
    ++m_index;
    recorded = true;
    return true;
  }
  // With origins 1, 0, 1 at the front, entry 1 goes. One erased and one appended keep the count at
  // kLimit, so the index still fits.
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if ((m_entries[i]->origin & 0xFF) == 0) {
      dropped = i;
      break;
    }
  }
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(dropped));
  m_entries.push_back(std::move(entry));
  recorded = true;
  return false;
}

std::int32_t NavigationHistory::FindDistance(const ParsedUrl& url) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (ParsedUrl::Equals(m_entries[i]->url, url, url.GetAnchor()) == 0) {
      // The search runs from the oldest, so a URL held twice gives the larger distance: a match at
      // 1 among 5 entries gives 3.
      return static_cast<std::int32_t>(m_entries.size() - i - 1);
    }
  }
  return -1;
}

std::optional<std::uint32_t> NavigationHistory::FindLastMarked() const {
  for (std::size_t i = m_entries.size(); i > 0; --i) {
    if (m_entries[i - 1]->origin != 0) {
      return static_cast<std::uint32_t>(i - 1);
    }
  }
  return std::nullopt;
}

std::uint32_t NavigationHistory::FindStartOfDocument(const ParsedUrl& url) const {
  std::uint32_t index = m_index;
  // Starts at the current index, not the list's end: with index 4 and only entries 2 and 3
  // matching, the answer is 2.
  while (index > 0 && SameDocument(m_entries[index - 1]->url, url)) {
    --index;
  }
  return index;
}

NavigationHistory::Copy NavigationHistory::MakeCopy() const {
  Copy copy;
  copy.index = m_index;
  for (const std::unique_ptr<HistoryEntry>& entry : m_entries) {
    auto copied = std::unique_ptr<HistoryEntry>(new (std::nothrow) HistoryEntry);
    copy.complete = copy.complete && copied != nullptr && copied->Assign(*entry);
    if (!copy.complete) {
      break;
    }
    copy.entries.push_back(std::move(copied));
  }
  return copy;
}

void NavigationHistory::Restore(Copy&& copy) {
  // The recording state and the pending mark are not in a copy and stay as they are.
  if (copy.complete) {
    m_entries = std::move(copy.entries);
    m_index = copy.index;
  }
}

void NavigationHistory::Clear() {
  m_entries.clear();
  m_index = 0;
  m_pendingOrigin = 0;
}

}  // namespace nubrio
