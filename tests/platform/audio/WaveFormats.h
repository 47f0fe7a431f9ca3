#pragma once

// The wave formats the audio tests open devices and files with.

#include "platform/audio/WaveTypes.h"

namespace nubrio::test {

// 16-bit PCM of the channels and rate.
inline platform::WAVEFORMATEX Pcm16(platform::WORD channels, platform::DWORD rate) {
  return platform::MakePcmFormat(channels, rate);
}

}  // namespace nubrio::test
