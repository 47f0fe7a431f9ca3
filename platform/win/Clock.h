#pragma once

// The window layer's clock: timers and message times read it. Headless runs
// use a virtual clock that moves only when told to, so they are
// reproducible; the back end makes GetTickCount read the same clock.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual uint64_t NowMs() const = 0;
};

class MonotonicClock final : public Clock {
 public:
  [[nodiscard]] uint64_t NowMs() const override;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint64_t startMs) : m_now(startMs) {}
  [[nodiscard]] uint64_t NowMs() const override { return m_now; }
  // Moves forward only.
  void Set(uint64_t ms) {
    if (ms > m_now) {
      m_now = ms;
    }
  }

 private:
  uint64_t m_now;
};

// Null restores the monotonic clock.
void InstallClock(Clock* clock);
[[nodiscard]] Clock& CurrentClock();

}  // namespace nubrio::platform
