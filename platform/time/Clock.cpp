/*
 * Answers the time queries from one replaceable source, held in an atomic pointer that starts at
 * the host's clock. The calendar queries all start from the source's UTC ticks and convert from
 * there, while the tick count comes from a separate monotonic clock on the host.
 */
#include "platform/time/Clock.h"

#include <atomic>
#include <ctime>

#include "platform/time/FileTime.h"
#include "platform/time/SystemTime.h"
#include "platform/time/TimeZone.h"

namespace nubrio::platform {

namespace {

class HostClock final : public ClockSource {
 public:
  uint64_t UtcTicks() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeToTicks(UnixTimeToFileTime(now.tv_sec, now.tv_nsec));
  }

  DWORD TickCount() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 5 s and 250,000,000 ns give 5250; the cast keeps the low 32 bits, which makes the wrap.
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                              static_cast<uint64_t>(now.tv_nsec) / 1'000'000);
  }
};

HostClock g_hostClock;
std::atomic<ClockSource*> g_clock{&g_hostClock};

}  // namespace

// Only the pointer is kept, so the clock must outlive its use here.
void InstallClockSource(ClockSource* clock) { g_clock.store(clock != nullptr ? clock : &g_hostClock); }

void GetSystemTimeAsFileTime(FILETIME* fileTime) {
  if (fileTime != nullptr) {
    *fileTime = TicksToFileTime(g_clock.load()->UtcTicks());
  }
}

void GetSystemTime(SYSTEMTIME* systemTime) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  (void)FileTimeToSystemTime(&now, systemTime);
}

void GetLocalTime(SYSTEMTIME* systemTime) {
  FILETIME now;
  FILETIME local;
  GetSystemTimeAsFileTime(&now);
  if (FileTimeToLocalFileTime(&now, &local)) {
    (void)FileTimeToSystemTime(&local, systemTime);
  }
}

DWORD GetTickCount() { return g_clock.load()->TickCount(); }

}  // namespace nubrio::platform
