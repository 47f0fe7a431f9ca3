#pragma once

// The sdl input: SDL records the host's default input device on its own
// thread and queues what it hears; reading takes from that queue.

#include <cstdint>
#include <memory>

#include "platform/audio/CaptureDevice.h"

namespace nubrio::platform {

struct SdlLibrary;

class SdlCaptureDevice final : public CaptureDevice {
 public:
  // Null when SDL cannot record in this format.
  [[nodiscard]] static std::unique_ptr<SdlCaptureDevice> Open(const WAVEFORMATEX& format);
  ~SdlCaptureDevice() override;

  [[nodiscard]] size_t Read(char* buffer, size_t bytes) override;

 private:
  SdlCaptureDevice(const WAVEFORMATEX& format, const SdlLibrary& sdl, uint32_t device)
      : CaptureDevice(format), m_sdl(sdl), m_device(device) {}

  const SdlLibrary& m_sdl;
  uint32_t m_device;
};

}  // namespace nubrio::platform
