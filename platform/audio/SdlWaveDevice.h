#pragma once

// The sdl back end: buffers go to the host's sound system through SDL's
// audio queue, and the device thread hands each one back once SDL has
// played past its end.

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/audio/WaveDevice.h"

namespace nubrio::platform {

struct SdlLibrary;

class SdlWaveDevice final : public WaveDevice {
 public:
  // Null when SDL's audio cannot be opened in this format.
  [[nodiscard]] static std::unique_ptr<SdlWaveDevice> Open(const WAVEFORMATEX& format, WaveOutProc callback,
                                                           DWORD_PTR instance);
  ~SdlWaveDevice() override;

 protected:
  void OnQueued(WAVEHDR& header) override;
  void OnPauseChanged() override;
  void OnReset() override;
  void Progress() override;
  void WaitForWork(std::unique_lock<std::mutex>& lock) override;

 private:
  SdlWaveDevice(const WAVEFORMATEX& format, WaveOutProc callback, DWORD_PTR instance, const SdlLibrary& sdl,
                uint32_t device)
      : WaveDevice(format, callback, instance), m_sdl(sdl), m_device(device) {}

  const SdlLibrary& m_sdl;
  uint32_t m_device;
  uint64_t m_queuedBytes = 0;
  // Where each queued buffer ends in the bytes given to SDL.
  std::deque<uint64_t> m_ends;
};

// Whether SDL's audio can start at all.
[[nodiscard]] bool SdlAudioAvailable();
// The library with its audio started; null when it cannot start.
[[nodiscard]] const SdlLibrary* StartSdlAudio();
// A device of SDL's in the format, running (recording with capture); 0
// when SDL refuses it. SDL converts between the format and the device's.
[[nodiscard]] uint32_t OpenSdlAudioDevice(const SdlLibrary& sdl, const WAVEFORMATEX& format, bool capture);

}  // namespace nubrio::platform
