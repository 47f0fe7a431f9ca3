/*
 * Plays buffers by copying them into SDL's own queue and works out from what SDL still holds which
 * of them are done. m_queuedBytes counts the bytes handed over since the last reset, and m_ends
 * holds the count at which each unfinished buffer ends. The device's thread polls and finishes
 * buffers in order. The functions that start SDL audio and open a device serve recording too.
 */
#include "platform/audio/SdlWaveDevice.h"

#include <chrono>
#include <string>
#include <vector>

#ifdef NUBRIO_HAVE_SDL2
#include "platform/backend/SdlLibrary.h"
#endif

namespace nubrio::platform {

#ifdef NUBRIO_HAVE_SDL2

namespace {

// How often the device thread looks at SDL's queue while buffers play.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

}  // namespace

const SdlLibrary* StartSdlAudio() {
  std::string error;
  const SdlLibrary* sdl = LoadSdlLibrary(error);
  // The audio subsystem is started only if it is not running yet, so repeated calls are harmless.
  if (sdl == nullptr || (sdl->SDL_WasInit(SDL_INIT_AUDIO) == 0 && sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)) {
    return nullptr;
  }
  return sdl;
}

bool SdlAudioAvailable() { return StartSdlAudio() != nullptr; }

uint32_t OpenSdlAudioDevice(const SdlLibrary& sdl, const WAVEFORMATEX& format, bool capture) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.nSamplesPerSec);
  want.format = AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.nChannels);
  want.samples = 1024;
  SDL_AudioSpec have{};
  // A null name means the default device. With no changes allowed, SDL converts to the requested
  // format itself.
  const SDL_AudioDeviceID device = sdl.SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
  if (device != 0) {
    // SDL opens devices paused, so they must be set going.
    sdl.SDL_PauseAudioDevice(device, 0);
  }
  return device;
}

std::unique_ptr<SdlWaveDevice> SdlWaveDevice::Open(const WAVEFORMATEX& format, WaveOutProc callback,
                                                   DWORD_PTR instance) {
  const SdlLibrary* sdl = StartSdlAudio();
  const uint32_t device = sdl != nullptr ? OpenSdlAudioDevice(*sdl, format, false) : 0;
  if (device == 0) {
    return nullptr;
  }
  return std::unique_ptr<SdlWaveDevice>(new SdlWaveDevice(format, callback, instance, *sdl, device));
}

SdlWaveDevice::~SdlWaveDevice() {
  StopThread();
  m_sdl.SDL_CloseAudioDevice(m_device);
}

// The volume is applied to a copy here, so a later change does not reach buffers already queued.
void SdlWaveDevice::OnQueued(WAVEHDR& header) {
  std::vector<char> scaled(header.dwBufferLength);
  ApplyVolume(header.lpData, header.dwBufferLength, scaled.data());
  if (!scaled.empty() && m_sdl.SDL_QueueAudio(m_device, scaled.data(), static_cast<Uint32>(scaled.size())) == 0) {
    m_queuedBytes += scaled.size();
  }
  // Pushed even for an empty buffer or a failed hand-over, which keeps one end for each header.
  // Such a buffer shares the end of the one before it and finishes with it.
  m_ends.push_back(m_queuedBytes);
}

void SdlWaveDevice::OnPauseChanged() { m_sdl.SDL_PauseAudioDevice(m_device, m_paused ? 1 : 0); }

void SdlWaveDevice::OnReset() {
  m_sdl.SDL_ClearQueuedAudio(m_device);
  m_queuedBytes = 0;
  m_ends.clear();
}

void SdlWaveDevice::Progress() {
  const uint64_t waiting = m_sdl.SDL_GetQueuedAudioSize(m_device);
  // With buffers of 4000, 0 and 2000 bytes the ends are 4000, 4000 and 6000; when 1500 bytes wait,
  // 4500 are played and the first two finish.
  const uint64_t played = m_queuedBytes > waiting ? m_queuedBytes - waiting : 0;
  while (!m_ends.empty() && m_ends.front() <= played) {
    m_ends.pop_front();
    FinishFront();
  }
}

void SdlWaveDevice::WaitForWork(std::unique_lock<std::mutex>& lock) {
  if (m_ends.empty()) {
    m_wake.wait(lock);
  } else {
    // SDL's queue does not signal when it drains, hence the timed wait.
    m_wake.wait_for(lock, kPollInterval);
  }
}

#else

const SdlLibrary* StartSdlAudio() { return nullptr; }
bool SdlAudioAvailable() { return false; }

std::unique_ptr<SdlWaveDevice> SdlWaveDevice::Open(const WAVEFORMATEX& /*format*/, WaveOutProc /*callback*/,
                                                   DWORD_PTR /*instance*/) {
  return nullptr;
}

// Open returns null in a build without SDL, so these members only satisfy the base class.
SdlWaveDevice::~SdlWaveDevice() { StopThread(); }
void SdlWaveDevice::OnQueued(WAVEHDR& /*header*/) {}
void SdlWaveDevice::OnPauseChanged() {}
void SdlWaveDevice::OnReset() {}
void SdlWaveDevice::Progress() {}
void SdlWaveDevice::WaitForWork(std::unique_lock<std::mutex>& lock) { m_wake.wait(lock); }

#endif

}  // namespace nubrio::platform
