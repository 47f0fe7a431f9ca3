#pragma once

// Converts 16-bit PCM from one rate to another by linear interpolation in
// fixed point (a 15-bit fraction), and two channels to one by averaging.
// Output does not depend on how it is asked for: many short runs give the
// same samples as one long run.

#include <cstdint>
#include <memory>

#include "reader/audio/AudioSource.h"

namespace nubrio {

class Resampler {
 public:
  // Input frames the work buffer holds at most.
  static constexpr uint32_t kMaxFrames = 2099;

  // Reads up to `size` bytes of input into `buffer`: the bytes read, 0 at
  // the end.
  using ReadFunction = uint32_t (*)(void* context, void* buffer, uint32_t size);

  // Both formats 16-bit signed little-endian, the same channels or two
  // into one, rates above 0 and no more than 512 times apart.
  [[nodiscard]] bool Setup(const AudioFormat& in, const AudioFormat& out);
  // Fills `output` with up to `outputBytes` (whole output frames, else
  // nothing); answers the bytes produced, fewer only at the end of input.
  [[nodiscard]] uint32_t Run(uint32_t outputBytes, void* output, ReadFunction read, void* context);
  // Forgets the input held and the position (before a seek).
  void Reset();

  [[nodiscard]] uint32_t Step() const { return m_step; }
  [[nodiscard]] const AudioFormat& InputFormat() const { return m_in; }
  [[nodiscard]] const AudioFormat& OutputFormat() const { return m_out; }

 private:
  // Input frames to read for `outputFrames` more output frames.
  [[nodiscard]] uint64_t FramesNeeded(uint32_t outputFrames) const;
  // Reads into the buffer after what it holds; the bytes that came.
  uint32_t Fill(uint32_t frames, ReadFunction read, void* context);
  // Output frames made from the buffer, at most `limit`.
  uint32_t Interpolate(int16_t* output, uint32_t limit);
  // Drops the frames the position has passed; how many.
  uint32_t DropPassed();

  AudioFormat m_in;
  AudioFormat m_out;
  double m_ratio = 0;
  uint32_t m_step = 0;
  // Frames of m_out.channels samples, then the bytes of an input frame
  // read only in part.
  std::unique_ptr<int16_t[]> m_buffer;
  uint32_t m_frames = 0;
  uint32_t m_partialBytes = 0;
  // Position in the buffer's frames, with a 15-bit fraction. It may lie
  // past the frames held: the excess is carried into the next input.
  uint64_t m_position = 0;
};

}  // namespace nubrio
