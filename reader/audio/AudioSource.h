#pragma once

// A source of 16-bit PCM for the player: an Ogg Vorbis stream, or a filter
// that converts another source's rate and channels. Sources are shared and
// counted; they are created, shared and released on the user-interface
// thread only, while the device thread may read from the one it plays.

#include <cstdint>

#include "core/containers/RefCounted.h"

namespace nubrio {

struct AudioFormat {
  uint32_t rate = 0;
  uint32_t channels = 0;
  bool isSigned = true;
  // Samples stored most significant byte first; never so for the device.
  bool bigEndian = false;
  uint32_t bytesPerSample = 2;

  [[nodiscard]] uint32_t FrameBytes() const { return channels * bytesPerSample; }
  friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

class AudioSource : public RefCounted {
 public:
  [[nodiscard]] virtual bool GetFormat(AudioFormat& format) = 0;
  // Reads up to `size` bytes; `read` is what came, and the result is true
  // when something came.
  [[nodiscard]] virtual bool Read(void* buffer, uint32_t size, uint32_t& read) = 0;
  // Whether the underlying data is there to be read.
  [[nodiscard]] virtual bool IsReady() = 0;
  // Whole seconds; -1 when not known.
  [[nodiscard]] virtual int32_t GetDuration() = 0;
  [[nodiscard]] virtual int32_t GetPosition() = 0;
  [[nodiscard]] virtual bool Seek(int32_t seconds) = 0;
};

}  // namespace nubrio
