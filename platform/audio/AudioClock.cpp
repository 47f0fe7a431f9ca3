/*
 * Holds one process-wide choice between real time and a manual virtual clock, and moves the manual
 * one for the open devices that play by it. AdvanceTo sets the clock to the earliest buffer end
 * among them, lets each device play up to that time, and repeats until the target is reached. A
 * lone device is handed the whole advance instead. On real time, advancing does nothing and
 * nothing is due.
 */
#include "platform/audio/AudioClock.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/ClockedWaveDevice.h"
#include "platform/audio/WaveDeviceRegistry.h"
#include "platform/thread/Synchronization.h"

namespace nubrio::platform {

namespace {

// Every step finishes a buffer, so this bounds only a fault of our own.
constexpr int kMaxSteps = 1 << 22;

// Guards g_manual and g_clock only. The clock itself is used after the lock is released, so a
// caller's clock must live until another setting replaces it.
std::mutex g_mutex;
bool g_manual = false;
VirtualClock g_ownClock{0};
VirtualClock* g_clock = &g_ownClock;

VirtualClock& ManualClock() {
  std::lock_guard lock(g_mutex);
  return *g_clock;
}

std::vector<std::shared_ptr<ClockedWaveDevice>> ManualDevices() {
  std::vector<std::shared_ptr<ClockedWaveDevice>> manual;
  for (const std::shared_ptr<WaveDevice>& device : OpenWaveDevices()) {
    auto clocked = std::dynamic_pointer_cast<ClockedWaveDevice>(device);
    if (clocked != nullptr && clocked->IsManual()) {
      manual.push_back(std::move(clocked));
    }
  }
  return manual;
}

std::optional<uint64_t> EarliestDue(const std::vector<std::shared_ptr<ClockedWaveDevice>>& devices) {
  std::optional<uint64_t> earliest;
  for (const auto& device : devices) {
    // A completion callback may queue another buffer, which changes what is due next.
    device->WaitUntilIdle();
    std::optional<uint64_t> due = device->NextDue();
    if (due && (!earliest || *due < *earliest)) {
      earliest = due;
    }
  }
  return earliest;
}

}  // namespace

void AudioClock::UseManual(VirtualClock* clock) { Restore({true, clock}); }

void AudioClock::UseRealTime() { Restore({false, nullptr}); }

AudioClockSetting AudioClock::Current() {
  std::lock_guard lock(g_mutex);
  // The own clock is reported as null, which Restore turns back into it, so a saved setting
  // survives the round trip.
  return {g_manual, g_clock == &g_ownClock ? nullptr : g_clock};
}

void AudioClock::Restore(const AudioClockSetting& setting) {
  std::lock_guard lock(g_mutex);
  g_manual = setting.manual;
  g_clock = setting.clock != nullptr ? setting.clock : &g_ownClock;
}

bool AudioClock::IsManual() {
  std::lock_guard lock(g_mutex);
  return g_manual;
}

bool AudioClock::Drives(const VirtualClock& clock) {
  std::lock_guard lock(g_mutex);
  return g_manual && g_clock == &clock;
}

uint64_t AudioClock::NowMs() { return ManualClock().NowMs(); }

int AudioClock::AdvanceTo(uint64_t ms) {
  if (!IsManual()) {
    return 0;
  }
  VirtualClock& clock = ManualClock();
  std::vector<std::shared_ptr<ClockedWaveDevice>> playing = ManualDevices();
  // A lone device plays the whole advance on its own thread: the same
  // steps, without a hand-off between threads for every buffer.
  if (playing.size() == 1 && !playing.front()->OnDeviceThread()) {
    // This blocks until the device's thread has made the steps, so that thread itself must take
    // the loop below.
    const int finished = playing.front()->AdvanceOnThread(ms, clock);
    // The device may stop short, for instance when it is closing; the clock still ends at the
    // target.
    clock.Set(ms);
    return finished;
  }
  int finished = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    // Taken anew at each step, since callbacks may open or close devices.
    std::vector<std::shared_ptr<ClockedWaveDevice>> devices = ManualDevices();
    std::optional<uint64_t> due = EarliestDue(devices);
    // With buffers due at 130 and 150 and a target of 200, the steps go to 130, 150 and 200. A due
    // time behind the clock is raised to it, so that a step does not turn time back.
    const uint64_t to = due && *due < ms ? std::max(*due, clock.NowMs()) : ms;
    clock.Set(to);
    for (const auto& device : devices) {
      if (device->PlayUntil(to)) {
        ++finished;
      }
    }
    if (to >= ms) {
      for (const auto& device : devices) {
        device->WaitUntilIdle();
      }
      break;
    }
  }
  return finished;
}

int AudioClock::AdvanceBy(uint64_t ms) { return AdvanceTo(NowMs() + ms); }

std::optional<uint64_t> AudioClock::NextDue() {
  if (!IsManual()) {
    return std::nullopt;
  }
  return EarliestDue(ManualDevices());
}

// An unknown handle or another kind of device fails the cast and really sleeps. On the manual
// clock every manual device advances, not just this one.
void SleepOnDeviceClock(HWAVEOUT handle, DWORD ms) {
  auto device = std::dynamic_pointer_cast<ClockedWaveDevice>(FindWaveDevice(handle));
  if (device != nullptr && device->IsManual()) {
    AudioClock::AdvanceBy(ms);
  } else {
    Sleep(ms);
  }
}

}  // namespace nubrio::platform
