/*
 * Turns a text setting into a back-end spec and keeps one spec for the whole program under a
 * mutex. ChooseAudioBackend parses and stores it; CurrentAudioBackend hands out copies, taking the
 * environment's choice when none was stored. WaveFormatSupported checks a format against the spec
 * it is given and touches no shared state.
 */
#include "platform/audio/AudioBackend.h"

#include <cstdlib>
#include <mutex>

#include "platform/audio/SdlWaveDevice.h"

namespace nubrio::platform {

namespace {

std::mutex g_mutex;
std::optional<AudioBackendSpec> g_chosen;
// The host's sound system is started when a device is first asked for, not
// with the program: whether sdl stands or falls back to null is known then.
bool g_sdlUnproven = false;

AudioBackendSpec FromEnvironment() {
  const char* text = std::getenv("NUBRIO_AUDIO");
  // Text that does not parse gives the default null back end without an error, unlike in
  // ChooseAudioBackend.
  std::optional<AudioBackendSpec> spec = text != nullptr ? ParseAudioBackendSpec(text) : std::nullopt;
  return spec ? *spec : AudioBackendSpec();
}

}  // namespace

std::optional<AudioBackendSpec> ParseAudioBackendSpec(std::string_view text) {
  AudioBackendSpec spec;
  if (text == "null") {
    return spec;
  }
  if (text == "sdl") {
    spec.kind = AudioBackendKind::kSdl;
    return spec;
  }
  constexpr std::string_view kWavPrefix = "wav:";
  // The size test refuses a bare "wav:"; "wav:out.wav" gives the path "out.wav".
  if (text.starts_with(kWavPrefix) && text.size() > kWavPrefix.size()) {
    spec.kind = AudioBackendKind::kWav;
    spec.path = std::string(text.substr(kWavPrefix.size()));
    return spec;
  }
  return std::nullopt;
}

DWORD WaveFormatBitsOfRate(DWORD rate) {
  switch (rate) {
    case 11025: return WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16;
    case 22050: return WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16;
    case 44100: return WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;
    default: return 0;
  }
}

bool WaveFormatSupported(const AudioBackendSpec& spec, const WAVEFORMATEX& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM || format.wBitsPerSample != 16 ||
      (format.nChannels != 1 && format.nChannels != 2) || format.nBlockAlign != format.nChannels * 2) {
    return false;
  }
  constexpr DWORD kMono = WAVE_FORMAT_1M16 | WAVE_FORMAT_2M16 | WAVE_FORMAT_4M16;
  const DWORD bits = WaveFormatBitsOfRate(format.nSamplesPerSec);
  // Keeps the one bit for this rate and channel count: 22050 Hz stereo starts with 2M16 and 2S16
  // and keeps 2S16. An unlisted rate leaves 0, which the next test refuses.
  const DWORD wanted = bits & (format.nChannels == 1 ? kMono : ~kMono);
  return wanted != 0 && (spec.formats & wanted) != 0;
}

bool ChooseAudioBackend(std::string_view option, bool desktop, std::string& error) {
  std::optional<AudioBackendSpec> spec;
  if (!option.empty()) {
    spec = ParseAudioBackendSpec(option);
    if (!spec) {
      error = "audio back end must be null, wav:PATH or sdl: " + std::string(option);
      return false;
    }
  } else if (const char* text = std::getenv("NUBRIO_AUDIO"); text != nullptr && *text != '\0') {
    spec = ParseAudioBackendSpec(text);
    if (!spec) {
      error = "NUBRIO_AUDIO must be null, wav:PATH or sdl: " + std::string(text);
      return false;
    }
  } else {
    spec = AudioBackendSpec();
    spec->kind = desktop ? AudioBackendKind::kSdl : AudioBackendKind::kNull;
  }
  SetAudioBackend(*spec);
  // Locked only now because SetAudioBackend takes the same mutex; it also clears the flag, so the
  // flag must be set after that call.
  std::lock_guard lock(g_mutex);
  g_sdlUnproven = spec->kind == AudioBackendKind::kSdl;
  return true;
}

void SetAudioBackend(const AudioBackendSpec& spec) {
  std::lock_guard lock(g_mutex);
  g_chosen = spec;
  g_sdlUnproven = false;
}

AudioBackendSpec CurrentAudioBackend() {
  std::lock_guard lock(g_mutex);
  if (!g_chosen) {
    g_chosen = FromEnvironment();
  }
  if (g_sdlUnproven) {
    // Cleared first, so the test runs once per choice. It runs with the mutex held and must not
    // call back into these functions. A failure changes only the kind; path and formats stay.
    g_sdlUnproven = false;
    if (!SdlAudioAvailable()) {
      g_chosen->kind = AudioBackendKind::kNull;
    }
  }
  return *g_chosen;
}

}  // namespace nubrio::platform
