#pragma once

// The wave formats the audio tests open devices and files with.

#include "platform/audio/WaveTypes.h"

namespace nubrio::test {

// 16-bit PCM of the channels and rate.
inline platform::WAVEFORMATEX Pcm16(platform::WORD channels, platform::DWORD rate) {
  platform::WAVEFORMATEX format;
  format.wFormatTag = platform::WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<platform::WORD>(channels * 2);
  format.nAvgBytesPerSec = format.nBlockAlign * rate;
  return format;
}

}  // namespace nubrio::test
