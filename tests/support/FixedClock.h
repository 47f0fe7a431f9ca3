#pragma once

#include <cstdint>

#include "platform/time/Clock.h"

namespace nubrio::test {

// A clock that stands still at a given UTC time (FILETIME ticks), installed
// for the life of the object.
class FixedClock final : public platform::ClockSource {
 public:
  explicit FixedClock(std::uint64_t utcTicks, platform::DWORD tickCount = 0)
      : m_ticks(utcTicks), m_tickCount(tickCount) {
    platform::InstallClockSource(this);
  }
  ~FixedClock() override { platform::InstallClockSource(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  std::uint64_t UtcTicks() override { return m_ticks; }
  platform::DWORD TickCount() override { return m_tickCount; }

 private:
  std::uint64_t m_ticks;
  platform::DWORD m_tickCount;
};

}  // namespace nubrio::test
