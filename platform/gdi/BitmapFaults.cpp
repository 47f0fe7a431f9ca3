/*
 * Counts bitmap allocations down and reports a failure on the step from 1 to 0, after which it is
 * idle.
 */
#include "platform/gdi/BitmapFaults.h"

#if NUBRIO_FILE_FAULTS
#include <atomic>
#endif

namespace nubrio::platform {

#if NUBRIO_FILE_FAULTS

namespace {

std::atomic<unsigned> g_allocationsUntilFailure{0};

}  // namespace

bool InjectedBitmapFailure() {
  unsigned now = g_allocationsUntilFailure.load();
  while (now != 0) {
    // A failed exchange reloads now, so concurrent allocations each take their own step.
    if (g_allocationsUntilFailure.compare_exchange_weak(now, now - 1)) {
      return now == 1;
    }
  }
  return false;
}

void FailNthBitmapAllocation(unsigned n) { g_allocationsUntilFailure.store(n); }

#endif

}  // namespace nubrio::platform
