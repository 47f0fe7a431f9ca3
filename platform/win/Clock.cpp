/*
 * Hands out one replaceable millisecond clock through an atomic pointer; while none is installed,
 * a steady clock answers. The pointer is not owned, so an installed clock must outlive its use.
 */
#include "platform/win/Clock.h"

#include <atomic>
#include <chrono>

namespace nubrio::platform {

namespace {

MonotonicClock g_monotonic;
std::atomic<Clock*> g_clock{nullptr};

}  // namespace

uint64_t MonotonicClock::NowMs() const {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void InstallClock(Clock* clock) { g_clock.store(clock); }

Clock& CurrentClock() {
  Clock* clock = g_clock.load();
  return clock != nullptr ? *clock : g_monotonic;
}

}  // namespace nubrio::platform
