#pragma once

// A window's one-shot and repeating timers whose listeners are objects.
// Timer ids are our own, from 0x10000 up; the window receives WM_TIMER with
// the id and hands it to OnTimer.

#include <cstdint>
#include <vector>

#include "core/system/LifetimeGuard.h"
#include "platform/Types.h"

namespace nubrio {

class TimerList;

class TimerListener {
 public:
  virtual ~TimerListener() = default;
  virtual void OnTimer(TimerList& list, uint32_t timerId) = 0;
};

class TimerList {
 public:
  // A timer handle that names no timer.
  static constexpr uint32_t kNoTimer = 0xFFFFFFFF;
  static constexpr uint32_t kFirstTimerId = 0x10000;

  TimerList() = default;
  TimerList(const TimerList&) = delete;
  TimerList& operator=(const TimerList&) = delete;
  // Kills the running timers; guards on the list see it die.
  ~TimerList();

  void SetWindow(platform::HWND window) { m_window = window; }
  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }

  // With restart, a running timer in handle is stopped first; without, it
  // keeps running and handle is overwritten. False (handle unchanged) when
  // the timer cannot be started.
  [[nodiscard]] bool StartOneShot(TimerListener* listener, uint32_t interval, uint32_t* handle, bool restart);
  // A running timer in handle is replaced.
  [[nodiscard]] bool StartRepeating(TimerListener* listener, uint32_t interval, uint32_t* handle);
  void Stop(TimerListener* listener, uint32_t* handle);
  // For WM_TIMER. A one-shot timer is killed before its listener runs and
  // stays in the list, stopped, until its owner stops it.
  void OnTimer(uint32_t timerId);
  [[nodiscard]] bool AnyActive() const;
  // An id that no timer of the list has, from 0x10000 up.
  [[nodiscard]] uint32_t GetUnusedTimerId() const;
  [[nodiscard]] LifetimeGuardList& GetGuards() { return m_guards; }

 private:
  struct Entry {
    uint32_t timerId;
    TimerListener* listener;
    bool repeat;
    uint32_t interval;
    bool stopped;
  };

  [[nodiscard]] bool Start(TimerListener* listener, uint32_t interval, uint32_t* handle, bool repeat);
  [[nodiscard]] Entry* Find(uint32_t timerId);

  LifetimeGuardList m_guards;
  std::vector<Entry> m_entries;
  platform::HWND m_window = nullptr;
  uint32_t m_nextId = kFirstTimerId;
};

}  // namespace nubrio
