#pragma once

// The queue of the user-interface thread: posted messages (from any
// thread), raw input, timers and the quit request. GetMessageW takes from
// it in that order, with painting between input and timers.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/TimerHost.h"
#include "platform/win/InputEvent.h"
#include "platform/win/Messages.h"

namespace nubrio::platform {

struct MessageFilter {
  HWND window = nullptr;
  UINT first = 0;
  UINT last = 0;

  [[nodiscard]] bool Accepts(HWND hwnd, UINT message) const {
    if (window != nullptr && hwnd != window) {
      return false;
    }
    return (first == 0 && last == 0) || (message >= first && message <= last);
  }
};

class MessageQueue final : public TimerHost {
 public:
  // Timers fire at most this often, as on the device.
  static constexpr UINT kMinimumInterval = 10;
  // Posted messages waiting at most; posting beyond fails.
  static constexpr size_t kMaxPosted = 1 << 16;

  [[nodiscard]] static MessageQueue& Get();

  // Any thread. False for a window that does not exist or a full queue.
  [[nodiscard]] bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void AddWindow(HWND window);
  // Drops the window's posted messages and timers.
  void ForgetWindow(HWND window);
  // Waits for a post from another thread until the deadline; false when
  // there is nothing to wait for.
  [[nodiscard]] bool WaitForPost(std::optional<uint64_t> deadlineMs);
  // Waits for a post from another thread for ms milliseconds of real time
  // at most, whatever clock the layer runs on; true when one is waiting.
  bool WaitForPostRealTime(uint32_t ms);
  [[nodiscard]] bool HasPosted();

  // User-interface thread.
  [[nodiscard]] bool TakePosted(MSG& msg, const MessageFilter& filter, bool remove);
  void PushInput(InputEvent event);
  [[nodiscard]] InputEvent* FrontInput();
  void PopInput();
  [[nodiscard]] bool StartTimer(HWND window, UINT_PTR id, UINT elapseMs) override;
  bool StopTimer(HWND window, UINT_PTR id) override;
  [[nodiscard]] bool TakeDueTimer(uint64_t now, MSG& msg, const MessageFilter& filter, bool remove);
  // The earliest due time of the timers the filter accepts.
  [[nodiscard]] std::optional<uint64_t> NextTimerDue(const MessageFilter& filter = MessageFilter()) const;
  // Any thread: the loops end (each nested one passes the quit on).
  void PostQuit(int exitCode);
  // Any thread.
  [[nodiscard]] bool QuitPending();
  [[nodiscard]] bool TakeQuit(MSG& msg, bool remove);
  // Empties everything (a new session).
  void Reset();

  // Work on the program's own threads whose end the program hears of
  // through a post (a save that failed): waitUntilDone returns once there
  // is none (none when empty). A back end on a virtual clock waits for it,
  // in real time, before it plays the next event, so that what it posts
  // lands at the same point of a script in every run, however busy the
  // machine.
  void SetBackgroundWork(std::function<void()> waitUntilDone);
  void WaitForBackgroundWork();

 private:
  struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    uint64_t interval = 0;
    uint64_t due = 0;
    uint64_t order = 0;
  };

  std::mutex m_mutex;
  std::condition_variable m_postedSignal;
  std::deque<MSG> m_posted;
  std::unordered_set<HWND> m_liveWindows;

  std::deque<InputEvent> m_input;
  std::vector<Timer> m_timers;
  uint64_t m_timerOrder = 0;
  // Guarded by m_mutex, as the posted messages are.
  bool m_quit = false;
  int m_quitCode = 0;
  std::function<void()> m_backgroundWork;
};

}  // namespace nubrio::platform
