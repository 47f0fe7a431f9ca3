/*
 * Holds what the message loop takes: posted messages, raw input, timers and a quit request. Posts
 * and quits may come from other threads, so they lie behind m_mutex, and each one ends whichever
 * wait the loop is in. Input and timers take no lock and belong to the user-interface thread. A
 * window has to be added before messages or timers are accepted for it, and forgetting it drops
 * both.
 */
#include "platform/win/MessageQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/win/Clock.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

MessageQueue& MessageQueue::Get() {
  // Never deleted, so a thread that posts during program exit still finds a live mutex.
  static auto* queue = new MessageQueue();
  return *queue;
}

bool MessageQueue::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null window needs no entry among the live ones. Check and push share one lock, so
    // ForgetWindow cannot run between them and leave a message for a window that is gone.
    if ((window != nullptr && m_liveWindows.count(window) == 0) || m_posted.size() >= kMaxPosted) {
      return false;
    }
    m_posted.push_back(MSG{window, message, wParam, lParam, 0, {}});
  }
  m_postedSignal.notify_all();
  // The loop waits in the display when there is one and on m_postedSignal otherwise, so both are
  // told, after the lock is released.
  if (Display* display = CurrentDisplay()) {
    display->Wake();
  }
  return true;
}

void MessageQueue::AddWindow(HWND window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_liveWindows.insert(window);
}

void MessageQueue::ForgetWindow(HWND window) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_liveWindows.erase(window);
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(), [window](const MSG& m) { return m.hwnd == window; }),
                   m_posted.end());
  }
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [window](const Timer& t) { return t.window == window; }),
                 m_timers.end());
}

bool MessageQueue::WaitForPost(std::optional<uint64_t> deadlineMs) {
  // Without a deadline there is no timer to wait for, and false makes GetMessageW return WM_QUIT
  // rather than block for good.
  if (!deadlineMs) {
    return false;
  }
  uint64_t now = CurrentClock().NowMs();
  if (*deadlineMs > now) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate catches a post made before the wait began. A timeout returns true as well:
    // with now 1000 and a deadline of 1040 it waits at most 40 ms, then the caller looks at the
    // queue again.
    m_postedSignal.wait_for(lock, std::chrono::milliseconds(*deadlineMs - now),
                            [this] { return !m_posted.empty() || m_quit; });
  }
  return true;
}

bool MessageQueue::WaitForPostRealTime(uint32_t ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A pending quit ends the wait and gives true too, even with no message posted.
  return m_postedSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_posted.empty() || m_quit; });
}

void MessageQueue::SetBackgroundWork(std::function<void()> waitUntilDone) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_backgroundWork = std::move(waitUntilDone);
}

void MessageQueue::WaitForBackgroundWork() {
  std::function<void()> wait;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    wait = m_backgroundWork;
  }
  // Waited for outside the lock: the work posts as it ends.
  if (wait) {
    wait();
  }
}

bool MessageQueue::HasPosted() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_posted.empty();
}

bool MessageQueue::TakePosted(MSG& msg, const MessageFilter& filter, bool remove) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Takes the oldest message that fits; those the filter rejects keep their place for another
  // loop.
  auto found = std::find_if(m_posted.begin(), m_posted.end(),
                            [&filter](const MSG& m) { return filter.Accepts(m.hwnd, m.message); });
  if (found == m_posted.end()) {
    return false;
  }
  msg = *found;
  if (remove) {
    m_posted.erase(found);
  }
  return true;
}

void MessageQueue::PushInput(InputEvent event) {
  // Moves pile up faster than anyone draws them: only the latest counts.
  if (event.kind == InputKind::kPointerMove && !m_input.empty() && m_input.back().kind == InputKind::kPointerMove) {
    // Only a move at the very end is replaced, so moves before and after another kind of event
    // stay apart and in order.
    m_input.back() = std::move(event);
    return;
  }
  m_input.push_back(std::move(event));
}

// Points into the queue: good until PopInput or Reset, though a later move may overwrite the event
// in place.
InputEvent* MessageQueue::FrontInput() { return m_input.empty() ? nullptr : &m_input.front(); }

void MessageQueue::PopInput() {
  if (!m_input.empty()) {
    m_input.pop_front();
  }
}

bool MessageQueue::StartTimer(HWND window, UINT_PTR id, UINT elapseMs) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (window != nullptr && m_liveWindows.count(window) == 0) {
      return false;
    }
  }
  // An elapse of 0 or 3 becomes 10.
  uint64_t interval = std::max<uint64_t>(elapseMs, kMinimumInterval);
  uint64_t due = CurrentClock().NowMs() + interval;
  for (Timer& timer : m_timers) {
    if (timer.window == window && timer.id == id) {
      // Starting a known window and id again restarts its countdown from now and keeps its order,
      // rather than adding a second timer.
      timer.interval = interval;
      timer.due = due;
      return true;
    }
  }
  m_timers.push_back(Timer{window, id, interval, due, m_timerOrder++});
  return true;
}

bool MessageQueue::StopTimer(HWND window, UINT_PTR id) {
  auto found = std::find_if(m_timers.begin(), m_timers.end(),
                            [window, id](const Timer& t) { return t.window == window && t.id == id; });
  if (found == m_timers.end()) {
    return false;
  }
  m_timers.erase(found);
  return true;
}

bool MessageQueue::TakeDueTimer(uint64_t now, MSG& msg, const MessageFilter& filter, bool remove) {
  Timer* earliest = nullptr;
  for (Timer& timer : m_timers) {
    if (timer.due > now || !filter.Accepts(timer.window, WM_TIMER)) {
      continue;
    }
    // Among timers due at the same moment the one added first wins, whatever its place in the
    // vector.
    if (earliest == nullptr || timer.due < earliest->due ||
        (timer.due == earliest->due && timer.order < earliest->order)) {
      earliest = &timer;
    }
  }
  if (earliest == nullptr) {
    return false;
  }
  msg = MSG{earliest->window, WM_TIMER, earliest->id, 0, 0, {}};
  if (remove) {
    // Keeps the cadence; a timer that fell behind starts afresh rather
    // than firing in a burst.
    uint64_t next = earliest->due + earliest->interval;
    // With due 100 and interval 20, a take at 105 gives 120; a take at 150 gives 170, as 120 has
    // passed.
    earliest->due = next > now ? next : now + earliest->interval;
  }
  return true;
}

std::optional<uint64_t> MessageQueue::NextTimerDue(const MessageFilter& filter) const {
  std::optional<uint64_t> next;
  for (const Timer& timer : m_timers) {
    if (filter.Accepts(timer.window, WM_TIMER) && (!next || timer.due < *next)) {
      next = timer.due;
    }
  }
  return next;
}

void MessageQueue::PostQuit(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A flag rather than a queue: a second quit before the first is taken only replaces the exit
    // code.
    m_quit = true;
    m_quitCode = exitCode;
  }
  m_postedSignal.notify_all();
  if (Display* display = CurrentDisplay()) {
    display->Wake();
  }
}

bool MessageQueue::QuitPending() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_quit;
}

// Takes no filter, so a loop that asks for one window's messages still sees the quit.
bool MessageQueue::TakeQuit(MSG& msg, bool remove) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_quit) {
    return false;
  }
  msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, 0, {}};
  if (remove) {
    // Taken once only: an outer loop ends only if the nested one that took the quit posts it
    // again.
    m_quit = false;
  }
  return true;
}

void MessageQueue::Reset() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.clear();
    // Windows must be added again before they can get posts or timers. The background work stays
    // set.
    m_liveWindows.clear();
    m_quit = false;
    m_quitCode = 0;
  }
  m_input.clear();
  m_timers.clear();
}

}  // namespace nubrio::platform
