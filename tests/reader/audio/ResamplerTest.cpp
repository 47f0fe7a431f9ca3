#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/audio/Resampler.h"

namespace nubrio {
namespace {

AudioFormat Pcm(uint32_t rate, uint32_t channels) {
  AudioFormat format;
  format.rate = rate;
  format.channels = channels;
  return format;
}

// Input from a vector of samples, handed out in pieces whose sizes follow
// a pattern (odd byte counts included), so that frames arrive split.
struct Input {
  std::vector<int16_t> samples;
  size_t offset = 0;  // in bytes
  std::vector<uint32_t> pattern{100000};
  size_t turn = 0;

  static uint32_t Read(void* context, void* buffer, uint32_t size) {
    auto* self = static_cast<Input*>(context);
    const size_t total = self->samples.size() * 2;
    uint32_t take = std::min<uint32_t>(size, self->pattern[self->turn++ % self->pattern.size()]);
    take = static_cast<uint32_t>(std::min<size_t>(take, total - self->offset));
    std::memcpy(buffer, reinterpret_cast<const char*>(self->samples.data()) + self->offset, take);
    self->offset += take;
    return take;
  }
};

std::vector<int16_t> Resample(Resampler& resampler, Input& input, uint32_t runBytes) {
  std::vector<int16_t> out;
  std::vector<int16_t> buffer(runBytes / 2);
  for (;;) {
    const uint32_t made = resampler.Run(runBytes, buffer.data(), &Input::Read, &input);
    out.insert(out.end(), buffer.begin(), buffer.begin() + made / 2);
    if (made < runBytes) {
      return out;
    }
  }
}

std::vector<int16_t> Resample(AudioFormat in, AudioFormat out, std::vector<int16_t> samples, uint32_t runBytes,
                              std::vector<uint32_t> pattern = {100000}) {
  Resampler resampler;
  EXPECT_TRUE(resampler.Setup(in, out));
  Input input{std::move(samples), 0, std::move(pattern)};
  return Resample(resampler, input, runBytes);
}

TEST(Resampler, StepsFollowTheRatio) {
  struct Case {
    uint32_t in, out, step;
  };
  const Case cases[] = {
      {22050, 44100, 16384}, {44100, 11025, 131072}, {44100, 22050, 65536}, {48000, 44100, 35666}, {8000, 8000, 32768},
  };
  for (const Case& c : cases) {
    Resampler resampler;
    ASSERT_TRUE(resampler.Setup(Pcm(c.in, 2), Pcm(c.out, 2)));
    EXPECT_EQ(resampler.Step(), c.step) << c.in << " to " << c.out;
  }
}

TEST(Resampler, RefusesWhatTheDeviceCannotPlay) {
  AudioFormat eightBit = Pcm(22050, 1);
  eightBit.bytesPerSample = 1;
  AudioFormat unsignedSamples = Pcm(22050, 1);
  unsignedSamples.isSigned = false;
  AudioFormat bigEndian = Pcm(22050, 1);
  bigEndian.bigEndian = true;
  const std::pair<AudioFormat, AudioFormat> refused[] = {
      {Pcm(22050, 1), Pcm(22050, 2)},  // one channel into two
      {Pcm(22050, 6), Pcm(22050, 1)},   {Pcm(0, 1), Pcm(22050, 1)},       {Pcm(22050, 1), Pcm(0, 1)},
      {Pcm(22050 * 600, 1), Pcm(22050, 1)}, {eightBit, Pcm(22050, 1)}, {unsignedSamples, Pcm(22050, 1)},
      {Pcm(22050, 1), bigEndian},
  };
  for (const auto& [in, out] : refused) {
    Resampler resampler;
    EXPECT_FALSE(resampler.Setup(in, out)) << in.channels << "x" << in.rate << " to " << out.channels << "x" << out.rate;
    int16_t sample = 0;
    EXPECT_EQ(resampler.Run(2, &sample, &Input::Read, nullptr), 0u);
  }
}

TEST(Resampler, InterpolatesAndAveragesInFixedPoint) {
  struct Case {
    AudioFormat in, out;
    std::vector<int16_t> input, output;
  };
  const Case cases[] = {
      // Twice the rate: the halfway samples, rounded.
      {Pcm(22050, 1), Pcm(44100, 1), {0, 1000, -1000, 32767}, {0, 500, 1000, 0, -1000, 15884}},
      // Two channels into one: each half shifted right, towards minus infinity.
      {Pcm(22050, 2), Pcm(22050, 1), {32767, 32767, -1, -1, 3, -3, 0, 0}, {32766, -2, -1}},
      // A quarter of the rate: every fourth frame.
      {Pcm(44100, 1), Pcm(11025, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 5, 9}},
      // The extremes stay in range.
      {Pcm(22050, 1), Pcm(44100, 1), {-32768, 32767, 32767}, {-32768, 0, 32767, 32767}},
      // A silent left channel stays silent: channels are never mixed.
      {Pcm(22050, 2), Pcm(44100, 2), {0, 100, 0, -100, 0, 300}, {0, 100, 0, 0, 0, -100, 0, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resample(c.in, c.out, c.input, 1024), c.output) << c.in.rate << " to " << c.out.rate;
  }
}

TEST(Resampler, OutputOfPartFramesIsRefused) {
  Resampler resampler;
  ASSERT_TRUE(resampler.Setup(Pcm(22050, 2), Pcm(22050, 2)));
  Input input{{1, 2, 3, 4, 5, 6}};
  int16_t out[4];
  EXPECT_EQ(resampler.Run(6, out, &Input::Read, &input), 0u);
  EXPECT_EQ(input.offset, 0u);
}

// Short runs, and input that arrives in odd pieces, give the same samples
// as one long run: no input frame is dropped between runs, whatever the
// ratio, and the count is what the step gives.
TEST(Resampler, ShortRunsEqualOneLongRun) {
  struct Case {
    AudioFormat in, out;
  };
  const Case cases[] = {
      {Pcm(44100, 2), Pcm(22050, 2)}, {Pcm(44100, 2), Pcm(11025, 1)}, {Pcm(22050, 2), Pcm(44100, 2)},
      {Pcm(48000, 2), Pcm(44100, 2)}, {Pcm(11025, 1), Pcm(44100, 1)}, {Pcm(44100, 1), Pcm(44100, 1)},
      {Pcm(44100 * 300, 1), Pcm(44100, 1)},
  };
  for (const Case& c : cases) {
    const size_t frames = 30011;
    std::vector<int16_t> samples(frames * c.in.channels);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
    }
    const std::vector<int16_t> whole = Resample(c.in, c.out, samples, 1u << 22);
    const std::vector<int16_t> runs = Resample(c.in, c.out, samples, 1024, {4095, 3, 1, 10000, 777});
    EXPECT_EQ(runs, whole) << c.in.rate << " to " << c.out.rate;
    Resampler resampler;
    ASSERT_TRUE(resampler.Setup(c.in, c.out));
    // Output frame k stands at input k * step; the last input frame is
    // only ever the right neighbour.
    const uint64_t expected = ((static_cast<uint64_t>(frames - 1) << 15) - 1) / resampler.Step() + 1;
    EXPECT_EQ(whole.size(), expected * c.out.channels) << c.in.rate << " to " << c.out.rate;
  }
}

TEST(Resampler, ResetForgetsTheInputHeld) {
  Resampler resampler;
  ASSERT_TRUE(resampler.Setup(Pcm(22050, 1), Pcm(22050, 1)));
  Input first{{1, 2, 3}};
  int16_t out[8] = {};
  EXPECT_EQ(resampler.Run(2, out, &Input::Read, &first), 2u);
  resampler.Reset();
  Input second{{7, 8, 9}};
  EXPECT_EQ(Resample(resampler, second, 16), (std::vector<int16_t>{7, 8}));
}

}  // namespace
}  // namespace nubrio
