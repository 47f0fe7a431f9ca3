#pragma once

// The clock that the null and wav devices play by. By default it is the
// host's: each device's thread plays its buffers out in real time. Tests,
// tools and the headless back end make it manual: then time moves only
// when they move it, and moving it plays every device's queue up to the new
// time, one finished buffer at a time, waiting for each completion
// callback before going on. Runs are then exactly repeatable.
//
// The manual clock is moved from one thread (the user-interface thread);
// completion callbacks must not move it.

#include <cstdint>
#include <optional>

#include "platform/audio/WaveTypes.h"
#include "platform/win/Clock.h"

namespace nubrio::platform {

struct AudioClockSetting {
  bool manual = false;
  VirtualClock* clock = nullptr;
};

class AudioClock {
 public:
  // Makes the clock manual. `clock` is moved along with it (the headless
  // back end's virtual clock), or, when null, a clock of its own that
  // starts at 0. Devices take the clock they play by when opened.
  static void UseManual(VirtualClock* clock);
  static void UseRealTime();
  [[nodiscard]] static AudioClockSetting Current();
  static void Restore(const AudioClockSetting& setting);

  [[nodiscard]] static bool IsManual();
  // Whether the manual clock is this virtual clock.
  [[nodiscard]] static bool Drives(const VirtualClock& clock);
  // The manual clock's time.
  [[nodiscard]] static uint64_t NowMs();
  // Moves the manual clock forward to `ms`; returns how many buffers were
  // finished on the way, once all their callbacks have run.
  static int AdvanceTo(uint64_t ms);
  static int AdvanceBy(uint64_t ms);
  // When the next buffer on the manual clock will be finished; none when
  // no device plays.
  [[nodiscard]] static std::optional<uint64_t> NextDue();
};

// Sleeps as the device's clock sees it: a device on the manual clock plays
// `ms` of its queue (the manual clock moves), any other device sleeps.
// Those who wait for a device to drain its queue wait through this.
void SleepOnDeviceClock(HWAVEOUT device, DWORD ms);

}  // namespace nubrio::platform
