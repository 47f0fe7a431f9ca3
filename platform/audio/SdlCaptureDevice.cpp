/*
 * Records through an SDL device opened for capture and hands out its queued bytes on request; in a
 * build without SDL, opening returns null.
 */
#include "platform/audio/SdlCaptureDevice.h"

#include <algorithm>

#include "platform/audio/SdlWaveDevice.h"

#ifdef NUBRIO_HAVE_SDL2
#include "platform/backend/SdlLibrary.h"
#endif

namespace nubrio::platform {

#ifdef NUBRIO_HAVE_SDL2

std::unique_ptr<SdlCaptureDevice> SdlCaptureDevice::Open(const WAVEFORMATEX& format) {
  const SdlLibrary* sdl = StartSdlAudio();
  const uint32_t device = sdl != nullptr ? OpenSdlAudioDevice(*sdl, format, true) : 0;
  if (device == 0) {
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<SdlCaptureDevice>(new SdlCaptureDevice(format, *sdl, device));
}

SdlCaptureDevice::~SdlCaptureDevice() { m_sdl.SDL_CloseAudioDevice(m_device); }

size_t SdlCaptureDevice::Read(char* buffer, size_t bytes) {
  const size_t frameBytes = std::max<size_t>(1, Format().nBlockAlign);
  // Cut down to whole frames, so a request for 10 bytes with 4-byte frames asks for 8 and leaves
  // no split frame behind.
  const auto wanted = static_cast<Uint32>(std::min<size_t>(bytes - bytes % frameBytes, 0x7FFFFFFF));
  return m_sdl.SDL_DequeueAudio(m_device, buffer, wanted);
}

#else

std::unique_ptr<SdlCaptureDevice> SdlCaptureDevice::Open(const WAVEFORMATEX& /*format*/) { return nullptr; }
SdlCaptureDevice::~SdlCaptureDevice() = default;
size_t SdlCaptureDevice::Read(char* /*buffer*/, size_t /*bytes*/) { return 0; }

#endif

}  // namespace nubrio::platform
