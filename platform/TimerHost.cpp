/*
 * Forwards timer calls to the installed host through one atomic pointer, which does not own it.
 */
#include "platform/TimerHost.h"

#include <atomic>

namespace nubrio::platform {

namespace {

std::atomic<TimerHost*> g_timerHost{nullptr};

}  // namespace

void InstallTimerHost(TimerHost* host) { g_timerHost.store(host); }

TimerHost* GetTimerHost() { return g_timerHost.load(); }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs) {
  // Read once, so that removing the host meanwhile cannot put a null between the test and the
  // call.
  TimerHost* host = GetTimerHost();
  if (host == nullptr || !host->StartTimer(window, id, elapseMs)) {
    return 0;
  }
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  TimerHost* host = GetTimerHost();
  return host != nullptr && host->StopTimer(window, id) ? TRUE : FALSE;
}

}  // namespace nubrio::platform
