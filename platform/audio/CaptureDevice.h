#pragma once

// A sound input: what it heard since it was opened, read in pieces by the
// one who records it. The null input hears silence as the audio clock runs
// (the manual clock of headless runs and tests, else the host's); the sdl
// input hears the host's default recording device through SDL.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/WaveTypes.h"

namespace nubrio::platform {

class CaptureDevice {
 public:
  explicit CaptureDevice(const WAVEFORMATEX& format) : m_format(format) {}
  virtual ~CaptureDevice() = default;
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  [[nodiscard]] const WAVEFORMATEX& Format() const { return m_format; }
  // Up to `bytes` bytes of what was heard and not yet read, in whole
  // frames; 0 when nothing waits.
  [[nodiscard]] virtual size_t Read(char* buffer, size_t bytes) = 0;

 private:
  WAVEFORMATEX m_format;
};

// Silence, as many frames as the audio clock has run since the device was
// opened.
class NullCaptureDevice final : public CaptureDevice {
 public:
  explicit NullCaptureDevice(const WAVEFORMATEX& format);
  [[nodiscard]] size_t Read(char* buffer, size_t bytes) override;

 private:
  [[nodiscard]] uint64_t NowMs() const;

  const bool m_manual;
  const uint64_t m_startMs;
  uint64_t m_framesRead = 0;
};

// The input of the audio back end in use: sdl hears the host, null and wav
// hear silence. Null when SDL cannot open a recording device: the host has
// no sound input, and a note of silence would pass for one recorded.
[[nodiscard]] std::unique_ptr<CaptureDevice> OpenCaptureDevice(const WAVEFORMATEX& format);

}  // namespace nubrio::platform
