#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

// Timers belong to the message queue of the window layer, which installs
// itself as the timer host at start-up. Code below the window layer (the
// core's timer lists) only sees SetTimer/KillTimer, so its tests install a
// fake host instead.
class TimerHost {
 public:
  virtual ~TimerHost() = default;
  // Starts the timer (window, id), or restarts it when it runs already; the
  // window then receives WM_TIMER with the id as wParam every elapseMs.
  [[nodiscard]] virtual bool StartTimer(HWND window, UINT_PTR id, UINT elapseMs) = 0;
  // False when no such timer runs.
  virtual bool StopTimer(HWND window, UINT_PTR id) = 0;
};

// Installs the host that SetTimer and KillTimer use; null removes it.
void InstallTimerHost(TimerHost* host);
[[nodiscard]] TimerHost* GetTimerHost();

// The id on success, 0 when no host is installed or the host refuses.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs);
BOOL KillTimer(HWND window, UINT_PTR id);

}  // namespace nubrio::platform
