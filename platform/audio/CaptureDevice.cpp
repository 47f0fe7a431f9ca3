/*
 * Chooses the sound input for the current back end, and provides a silent one that turns elapsed
 * clock time into zeroed frames.
 */
#include "platform/audio/CaptureDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/SdlCaptureDevice.h"
#include "platform/win/Clock.h"

namespace nubrio::platform {

// The choice of clock is kept from opening, so that m_startMs and later readings share one time
// base; m_manual must be initialised first, because NowMs reads it.
NullCaptureDevice::NullCaptureDevice(const WAVEFORMATEX& format)
    : CaptureDevice(format), m_manual(AudioClock::IsManual()), m_startMs(NowMs()) {}

uint64_t NullCaptureDevice::NowMs() const { return m_manual ? AudioClock::NowMs() : MonotonicClock().NowMs(); }

size_t NullCaptureDevice::Read(char* buffer, size_t bytes) {
  const uint64_t frameBytes = std::max<uint64_t>(1, Format().nBlockAlign);
  // Counting from the start keeps rounding from adding up: at 11025 Hz, 30 ms gives 330 frames and
  // 40 ms gives 441, so 111 are new.
  const uint64_t heard = (NowMs() - m_startMs) * Format().nSamplesPerSec / 1000;
  const uint64_t frames = std::min<uint64_t>(heard - std::min(heard, m_framesRead), bytes / frameBytes);
  m_framesRead += frames;
  const auto size = static_cast<size_t>(frames * frameBytes);
  std::memset(buffer, 0, size);
  return size;
}

std::unique_ptr<CaptureDevice> OpenCaptureDevice(const WAVEFORMATEX& format) {
  if (CurrentAudioBackend().kind == AudioBackendKind::kSdl) {
    return SdlCaptureDevice::Open(format);
  }
  return std::make_unique<NullCaptureDevice>(format);
}

}  // namespace nubrio::platform
