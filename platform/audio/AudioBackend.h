#pragma once

// Which back end the wave output device plays through: "null" (drops the
// samples), "wav:PATH" (writes them to a RIFF WAVE file, made anew by each
// open) or "sdl" (the host's sound system; null when that cannot start).
// Null and wav play by the audio clock (AudioClock).

#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/WaveTypes.h"

namespace nubrio::platform {

enum class AudioBackendKind : uint8_t { kNull, kWav, kSdl };

// Every format the device can report: 16-bit mono and stereo at 11025,
// 22050 and 44100 Hz.
inline constexpr DWORD kAllWaveFormats = WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16 | WAVE_FORMAT_2M16 |
                                         WAVE_FORMAT_2S16 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;

struct AudioBackendSpec {
  AudioBackendKind kind = AudioBackendKind::kNull;
  std::string path;
  // The formats the device accepts and reports (a subset of
  // kAllWaveFormats); a tool narrows them to try the fallbacks.
  DWORD formats = kAllWaveFormats;
};

// "null", "wav:PATH" or "sdl"; none for anything else.
[[nodiscard]] std::optional<AudioBackendSpec> ParseAudioBackendSpec(std::string_view text);
// The mono and stereo bits of one of the three rates; 0 for another rate.
[[nodiscard]] DWORD WaveFormatBitsOfRate(DWORD rate);
// Whether the device accepts a format: PCM, 16-bit, 1 or 2 channels, at a
// rate among the back end's formats.
[[nodiscard]] bool WaveFormatSupported(const AudioBackendSpec& spec, const WAVEFORMATEX& format);

// The program's choice: the option when it is given, else $NUBRIO_AUDIO,
// else sdl on a desktop and null otherwise; sdl becomes null when the
// host's sound system cannot start (tried when the back end is first
// asked for, so that a start that plays nothing does not wait on it).
// False, with the reason, for a spec that is none of the three.
[[nodiscard]] bool ChooseAudioBackend(std::string_view option, bool desktop, std::string& error);
// Devices opened from now on use this back end.
void SetAudioBackend(const AudioBackendSpec& spec);
// The back end in use; until one is chosen, $NUBRIO_AUDIO's, else null.
[[nodiscard]] AudioBackendSpec CurrentAudioBackend();

}  // namespace nubrio::platform
