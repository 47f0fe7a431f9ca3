/*
 * Converts PCM by pulling input through a callback into one work buffer and walking a fixed-point
 * position over it. Each pass of Run reads some frames (Fill), makes output from neighbouring
 * pairs (Interpolate) and slides the used frames out (DropPassed). Frames left over, a split input
 * frame and the fraction of the position stay in the object between runs, so a seek needs a Reset.
 * Setup must succeed first.
 */
#include "reader/audio/Resampler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nubrio {

namespace {

constexpr uint32_t kFractionBits = 15;
constexpr uint64_t kFractionMask = (1u << kFractionBits) - 1;
constexpr uint32_t kBufferFrames = Resampler::kMaxFrames + 1;
// Input frames read beyond the exact need, as margin.
constexpr uint64_t kReadAhead = 10;
constexpr double kMaxRatio = 512;

bool IsDeviceSample(const AudioFormat& format) {
  return format.bytesPerSample == 2 && format.isSigned && !format.bigEndian && format.rate > 0 &&
         (format.channels == 1 || format.channels == 2);
}

int16_t Clamp(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

}  // namespace

bool Resampler::Setup(const AudioFormat& in, const AudioFormat& out) {
  m_in = in;
  m_out = out;
  // Without a buffer Run produces nothing, so a Setup that fails below cannot leave the old
  // conversion running.
  m_buffer.reset();
  Reset();
  if (!IsDeviceSample(in) || !IsDeviceSample(out) ||
      !(in.channels == out.channels || (in.channels == 2 && out.channels == 1))) {
    return false;
  }
  m_ratio = static_cast<double>(in.rate) / static_cast<double>(out.rate);
  if (m_ratio > kMaxRatio || m_ratio < 1 / kMaxRatio) {
    return false;
  }
  // Input frames per output frame, times 32768 and rounded: 22050 to 44100 gives 16384, half a
  // frame. The ratio limit keeps this at 64 or more, so the position always moves on.
  m_step = static_cast<uint32_t>(m_ratio * (1u << kFractionBits) + 0.5);
  // Two bytes per input sample: enough for the frames kept plus a whole
  // read of raw input frames behind them.
  m_buffer.reset(new (std::nothrow) int16_t[static_cast<size_t>(in.channels) * kBufferFrames]);
  return m_buffer != nullptr;
}

void Resampler::Reset() {
  m_frames = 0;
  m_partialBytes = 0;
  m_position = 0;
}

uint64_t Resampler::FramesNeeded(uint32_t outputFrames) const {
  // Needs outputFrames of at least 1, or the subtraction wraps. With a step of 16384 and position
  // 0, four outputs end at 49152, frame 1.5, which blends frames 1 and 2, so three frames must be
  // held.
  const uint64_t last = m_position + static_cast<uint64_t>(outputFrames - 1) * m_step;
  const uint64_t held = (last >> kFractionBits) + 2;
  return held > m_frames ? held - m_frames : 0;
}

uint32_t Resampler::Fill(uint32_t frames, ReadFunction read, void* context) {
  const uint32_t inFrameBytes = m_in.FrameBytes();
  auto* raw = reinterpret_cast<uint8_t*>(m_buffer.get() + static_cast<size_t>(m_frames) * m_out.channels);
  // The new bytes go behind the part of a frame left by the last read, and that part counts
  // towards the frames asked for.
  const uint32_t got = read(context, raw + m_partialBytes, frames * inFrameBytes - m_partialBytes);
  const uint32_t bytes = m_partialBytes + std::min(got, frames * inFrameBytes - m_partialBytes);
  const uint32_t whole = bytes / inFrameBytes;
  int16_t* target = m_buffer.get() + static_cast<size_t>(m_frames) * m_out.channels;
  if (m_in.channels == 2 && m_out.channels == 1) {
    // In place, forward: frame k's mono sample lands at or before its
    // raw samples.
    for (uint32_t k = 0; k < whole; ++k) {
      int16_t left;
      int16_t right;
      std::memcpy(&left, raw + 4 * static_cast<size_t>(k), 2);
      std::memcpy(&right, raw + 4 * static_cast<size_t>(k) + 2, 2);
      // Each side is halved before adding, so the sum stays within 16 bits; 3 and 5 give 1 + 2 =
      // 3.
      target[k] = static_cast<int16_t>((left >> 1) + (right >> 1));
    }
  }
  m_partialBytes = bytes - whole * inFrameBytes;
  // After mixing to mono the split frame lies further on than the end of the mono samples. It
  // moves up against them, where the next Fill looks for it.
  std::memmove(reinterpret_cast<uint8_t*>(target + static_cast<size_t>(whole) * m_out.channels),
               raw + static_cast<size_t>(whole) * inFrameBytes, m_partialBytes);
  m_frames += whole;
  return got;
}

uint32_t Resampler::Interpolate(int16_t* output, uint32_t limit) {
  const uint32_t channels = m_out.channels;
  const int16_t* samples = m_buffer.get();
  uint32_t made = 0;
  while (made < limit) {
    const uint64_t i = m_position >> kFractionBits;
    // Blending needs the frame after this one too, so the last frame held waits for more input.
    if (i + 1 >= m_frames) {
      break;
    }
    const int32_t f = static_cast<int32_t>(m_position & kFractionMask);
    const int16_t* left = samples + i * channels;
    for (uint32_t c = 0; c < channels; ++c) {
      // The weights add up to 32768 and 16384 rounds: halfway between 100 and 201 gives 151. The
      // sum fits in 32 bits.
      const int32_t value = ((32768 - f) * left[c] + f * left[c + channels] + 16384) >> kFractionBits;
      output[static_cast<size_t>(made) * channels + c] = Clamp(value);
    }
    m_position += m_step;
    ++made;
  }
  return made;
}

uint32_t Resampler::DropPassed() {
  // When the rate goes down the position can jump past the frames held. With 3 frames held and the
  // position at 5.5, all 3 go and 2.5 remains, so the next input's first two frames are skipped.
  const uint32_t passed = static_cast<uint32_t>(std::min<uint64_t>(m_position >> kFractionBits, m_frames));
  if (passed == 0) {
    return 0;
  }
  const size_t kept = static_cast<size_t>(m_frames - passed) * m_out.channels * 2 + m_partialBytes;
  std::memmove(m_buffer.get(), m_buffer.get() + static_cast<size_t>(passed) * m_out.channels, kept);
  m_frames -= passed;
  m_position -= static_cast<uint64_t>(passed) << kFractionBits;
  return passed;
}

uint32_t Resampler::Run(uint32_t outputBytes, void* output, ReadFunction read, void* context) {
  const uint32_t outFrameBytes = m_out.FrameBytes();
  if (m_buffer == nullptr || outFrameBytes == 0 || outputBytes % outFrameBytes != 0) {
    return 0;
  }
  const uint32_t outFrames = outputBytes / outFrameBytes;
  auto* samples = static_cast<int16_t*>(output);
  uint32_t made = 0;
  while (made < outFrames) {
    uint32_t got = 0;
    if (m_frames < kMaxFrames) {
      const uint64_t wanted = std::min<uint64_t>(kMaxFrames - m_frames, FramesNeeded(outFrames - made) + kReadAhead);
      got = Fill(static_cast<uint32_t>(wanted), read, context);
    }
    const uint32_t step = Interpolate(samples + static_cast<size_t>(made) * m_out.channels, outFrames - made);
    made += step;
    const uint32_t dropped = DropPassed();
    // Dropping frames counts as progress: at a high ratio a full buffer may pass by without giving
    // a single output frame.
    if (step == 0 && got == 0 && dropped == 0) {
      break;
    }
  }
  return made * outFrameBytes;
}

}  // namespace nubrio
