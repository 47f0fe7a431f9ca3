#pragma once

// The null and wav back ends: a device that plays its buffers by a clock,
// dropping the samples (null) or writing them to a file (wav). On the
// manual clock it plays only when the clock is moved (AudioClock); on real
// time its thread plays each buffer out when the host's clock says so.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/audio/WavFileWriter.h"
#include "platform/audio/WaveDevice.h"
#include "platform/win/Clock.h"

namespace nubrio::platform {

class ClockedWaveDevice final : public WaveDevice {
 public:
  // `nowMs` is the manual clock's reading when `manual`; the writer, when
  // given, receives every sample played.
  ClockedWaveDevice(const WAVEFORMATEX& format, WaveOutProc callback, DWORD_PTR instance, bool manual,
                    uint64_t nowMs, std::unique_ptr<WavFileWriter> writer);
  ~ClockedWaveDevice() override;

  [[nodiscard]] bool IsManual() const { return m_manual; }
  // When the front buffer will have been played, by the clock; none while
  // paused or empty.
  [[nodiscard]] std::optional<uint64_t> NextDue() const;
  // Plays what falls due up to `ms`; true when a buffer was finished.
  bool PlayUntil(uint64_t ms);
  // Moves the manual clock to `ms` as AudioClock does for one device: one
  // finished buffer at a time, its callback run before the next is played,
  // the clock set to each buffer's end on the way. The steps run on the
  // device's thread, so the caller waits once for the whole advance rather
  // than once for every buffer. Returns how many buffers were finished.
  // Not from the device's thread.
  int AdvanceOnThread(uint64_t ms, VirtualClock& clock);
  // Finishes the file, if any: true when it was written whole.
  [[nodiscard]] bool FinishFile();

 protected:
  void OnQueued(WAVEHDR& header) override;
  void OnPauseChanged() override;
  void OnReset() override { m_frontOffset = 0; }
  void Progress() override;
  void WaitForWork(std::unique_lock<std::mutex>& lock) override;

 private:
  [[nodiscard]] uint64_t FramesAt(uint64_t ms) const;
  [[nodiscard]] std::optional<uint64_t> NextDueLocked() const;
  [[nodiscard]] bool PlayUntilLocked(uint64_t ms);
  // Plays frames from the queue; true when a buffer was finished.
  bool Consume(uint64_t frames);
  // Buffers with nothing left to play are finished at once when playing.
  bool FinishEmptyFronts();
  // One step of an advance asked of the device thread.
  void StepAdvance();

  struct Advance {
    uint64_t target = 0;
    VirtualClock* clock = nullptr;
    int finished = 0;
    int steps = 0;
    bool reached = false;
    bool done = false;
  };

  const bool m_manual;
  const uint32_t m_frameBytes;
  uint64_t m_lastMs;
  DWORD m_frontOffset = 0;
  std::unique_ptr<WavFileWriter> m_writer;
  std::optional<Advance> m_advance;
  std::condition_variable m_advanced;
};

}  // namespace nubrio::platform
