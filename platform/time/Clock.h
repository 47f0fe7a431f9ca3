#pragma once

// The clock. By default it is the host's; the headless back end and tests
// install a clock of their own so that times are repeatable.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // The current UTC time as FILETIME ticks.
  [[nodiscard]] virtual uint64_t UtcTicks() = 0;
  // Milliseconds since an arbitrary start; wraps at 2^32.
  [[nodiscard]] virtual DWORD TickCount() = 0;
};

// Installs the clock that the functions below read; null restores the host's.
void InstallClockSource(ClockSource* clock);

void GetSystemTimeAsFileTime(FILETIME* fileTime);
void GetSystemTime(SYSTEMTIME* systemTime);
// The current time in the time zone of the host (TZ honoured).
void GetLocalTime(SYSTEMTIME* systemTime);
[[nodiscard]] DWORD GetTickCount();

}  // namespace nubrio::platform
