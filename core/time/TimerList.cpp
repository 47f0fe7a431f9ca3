/*
 * Keeps the entries of a window's timers and passes each firing to the listener that started it.
 * The timer id doubles as the caller's handle and is the only key for lookup. A one-shot that has
 * fired keeps its entry, and so its id, until Stop erases it.
 */
#include "core/time/TimerList.h"

#include <algorithm>

#include "platform/TimerHost.h"

namespace nubrio {

TimerList::~TimerList() {
  for (const Entry& entry : m_entries) {
    if (!entry.stopped) {
      platform::KillTimer(m_window, entry.timerId);
    }
  }
  m_guards.ReleaseAll();
}

// The pointer goes into the vector, so adding or erasing an entry invalidates it.
TimerList::Entry* TimerList::Find(uint32_t timerId) {
  auto found = std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& entry) { return entry.timerId == timerId; });
  return found == m_entries.end() ? nullptr : &*found;
}

uint32_t TimerList::GetUnusedTimerId() const {
  uint32_t id = std::max(m_nextId, kFirstTimerId);
  auto used = [&](uint32_t candidate) {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.timerId == candidate; });
  };
  // Past the top of the range the search starts again at the bottom.
  while (used(id) || id == kNoTimer) {
    // After 0xFFFFFFFE comes 0x10000, so kNoTimer is never handed out.
    id = id >= kNoTimer - 1 ? kFirstTimerId : id + 1;
  }
  return id;
}

bool TimerList::Start(TimerListener* listener, uint32_t interval, uint32_t* handle, bool repeat) {
  uint32_t id = GetUnusedTimerId();
  // The entry is added only once the platform has accepted the timer, so a failure here leaves the
  // list as it was.
  if (listener == nullptr || platform::SetTimer(m_window, id, interval) == 0) {
    return false;
  }
  m_nextId = id + 1;
  m_entries.push_back({id, listener, repeat, interval, false});
  *handle = id;
  return true;
}

bool TimerList::StartOneShot(TimerListener* listener, uint32_t interval, uint32_t* handle, bool restart) {
  if (restart && *handle != kNoTimer) {
    Stop(listener, handle);
  }
  return Start(listener, interval, handle, false);
}

bool TimerList::StartRepeating(TimerListener* listener, uint32_t interval, uint32_t* handle) {
  if (*handle != kNoTimer) {
    Stop(listener, handle);
  }
  return Start(listener, interval, handle, true);
}

void TimerList::Stop(TimerListener* /*listener*/, uint32_t* handle) {
  if (*handle == kNoTimer || m_entries.empty()) {
    return;
  }
  Entry* entry = Find(*handle);
  // A handle the list does not know is left unchanged.
  if (entry == nullptr) {
    return;
  }
  if (!entry->stopped) {
    platform::KillTimer(m_window, entry->timerId);
  }
  m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
  *handle = kNoTimer;
}

void TimerList::OnTimer(uint32_t timerId) {
  Entry* entry = Find(timerId);
  // On Windows a WM_TIMER already queued can arrive after KillTimer; with its entry gone it is
  // ignored here.
  if (entry == nullptr) {
    return;
  }
  // Killing first keeps a one-shot from firing again while its listener runs, and the flag makes
  // AnyActive leave it out already during that call.
  if (!entry->repeat && !entry->stopped) {
    platform::KillTimer(m_window, entry->timerId);
    entry->stopped = true;
  }
  // The listener may stop timers or destroy the list: nothing of the list
  // is touched after the call.
  TimerListener* listener = entry->listener;
  listener->OnTimer(*this, timerId);
}

bool TimerList::AnyActive() const {
  return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return !entry.stopped; });
}

}  // namespace nubrio
