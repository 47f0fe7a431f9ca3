/*
 * Runs the resample, ogg-info and play commands through RunTool and compares exit codes, printed
 * lines and samples with expected values. Resampling is tried on a handful of samples that can be
 * checked by hand, given as text or as a raw file. Playing to a WAV file leaves samples that
 * ReadWav loads, and ExpectCloseToReference holds them against what oggdec and sox make of the
 * same fixture, so that check needs both programs on the host.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

std::string Fixture(const std::string& name) {
  return (std::filesystem::path(NUBRIO_BINARY_DIR) / "tests/fixtures/audio" / name).string();
}

// The frames of a 16-bit RIFF WAVE file with a plain 44-byte header.
struct Wav {
  uint16_t channels = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;
};

// Takes the channels from bytes 22 and 23 and the rate from bytes 24 to 27, low byte first,
// without looking at the chunk tags. A file shorter than the header gives a Wav with zero channels
// and no samples.
Wav ReadWav(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = test::ReadFileBytes(path);
  Wav wav;
  if (bytes.size() < 44) {
    return wav;
  }
  wav.channels = static_cast<uint16_t>(bytes[22] | bytes[23] << 8);
  wav.rate = static_cast<uint32_t>(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | bytes[27] << 24);
  // The division drops an odd last byte. The copy below keeps the file's byte order, so the values
  // are right on a little-endian host.
  wav.samples.resize((bytes.size() - 44) / 2);
  std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
  return wav;
}

TEST(ResampleCommand, ResamplesSamplesGivenAsText) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Doubling the rate puts a midpoint after each frame but the last, which only serves as an end
  // point: -1000 and 32767 give 15884, and 32767 itself is not printed. The stereo to mono results
  // fit halving each channel downwards before adding: 3,-3 gives 1 + -2 = -1, and 32767,32767
  // gives 16383 + 16383 = 32766. Cutting the input with --chunk must not change the result.
  const Case cases[] = {
      {{"22050:1", "44100:1", "0", "1000", "-1000", "32767"}, "0 500 1000 0 -1000 15884\n"},
      {{"22050:2", "22050:1", "32767,32767", "-1,-1", "3,-3", "0,0"}, "32766 -2 -1\n"},
      {{"--chunk", "2", "22050:1", "44100:1", "0", "1000", "-1000", "32767"}, "0 500 1000 0 -1000 15884\n"},
      {{"22050:2", "44100:2", "0,10", "0,-10", "0,30"}, "0,10 0,0 0,-10 0,10\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"resample"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    ToolResult result = RunTool(words);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
  // Refused are going from mono to stereo, a sample beyond 16 bits, a stereo frame with one value,
  // a chunk of 6 for stereo input, and a format without its channel count.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"resample", "22050:1", "44100:2", "0"},
           {"resample", "22050:1", "44100:1", "40000"},
           {"resample", "22050:2", "44100:2", "7"},
           {"resample", "--chunk", "6", "22050:2", "44100:2", "0,0"},
           {"resample", "22050", "44100:1", "0"}}) {
    EXPECT_NE(RunTool(bad).exitCode, 0) << bad[2] << " " << bad.back();
  }
}

TEST(ResampleCommand, ResamplesARawFile) {
  test::TempDir dir;
  std::vector<uint8_t> raw;
  for (int16_t sample : {0, 1000, -1000, 32767}) {
    raw.push_back(static_cast<uint8_t>(sample));
    // The cast to unsigned makes the shift work on the 16-bit pattern: -1000 is 0xFC18, stored as
    // 0x18 and then 0xFC.
    raw.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
  }
  test::WriteFileBytes(dir / "in.raw", raw);
  ToolResult result = RunTool({"resample", "22050:1", "44100:1", "--file", (dir / "in.raw").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<int16_t> expected{0, 500, 1000, 0, -1000, 15884};
  // The size has to match first, because memcmp below reads that many bytes from both buffers.
  ASSERT_EQ(result.out.size(), expected.size() * 2);
  EXPECT_EQ(std::memcmp(result.out.data(), expected.data(), result.out.size()), 0);
}

TEST(OggInfoCommand, TellsTheFormatOrThatThereIsNoStream) {
  ToolResult tone = RunTool({"ogg-info", Fixture("tone.ogg")});
  EXPECT_EQ(tone.exitCode, 0);
  // The frames are the duration times the rate: 3 * 44100 = 132300.
  EXPECT_EQ(tone.out, "channels=2 rate=44100 duration=3 frames=132300\n");
  ToolResult head = RunTool({"ogg-info", Fixture("tone-head200.ogg")});
  EXPECT_EQ(head.exitCode, 1);
  EXPECT_EQ(head.out, "not an Ogg Vorbis stream\n");
  EXPECT_EQ(RunTool({"ogg-info", Fixture("missing.ogg")}).exitCode, 1);
}

// The player's samples are the reference decoder's, resampled by sox,
// within a few steps of rounding (the first and last frames differ by the
// filters' edges).
void ExpectCloseToReference(const std::filesystem::path& played, const test::TempDir& dir) {
  const std::string reference = (dir / "reference.wav").string();
  const std::string command = "oggdec -Q -o " + (dir / "decoded.wav").string() + " " + Fixture("tone.ogg") +
                              " && sox " + (dir / "decoded.wav").string() + " -r 22050 " + reference;
  // The two programs are joined by &&, so a failure of either stops here. ASSERT_EQ leaves only
  // this helper, not the test that called it.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Wav ours = ReadWav(played);
  const Wav theirs = ReadWav(reference);
  ASSERT_EQ(ours.samples.size(), theirs.samples.size());
  int largest = 0;
  // Skips 64 stereo frames, 128 samples, at each end. Adding on the left instead of subtracting
  // from the size keeps a short file from wrapping around to a huge bound.
  for (size_t i = 64 * 2; i + 64 * 2 < ours.samples.size(); ++i) {
    largest = std::max(largest, std::abs(ours.samples[i] - theirs.samples[i]));
  }
  EXPECT_LE(largest, 8);
}

TEST(PlayCommand, PlaysThroughTheWavDevice) {
  test::TempDir dir;
  const std::filesystem::path wav = dir / "o.wav";
  ToolResult result = RunTool({"play", "--device", "wav:" + wav.string(), "--rates", "22050", Fixture("tone.ogg")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Position lines carry the file's index and the second reached. The open line shows the
  // conversion that --rates 22050 forces on the 44100 Hz fixture.
  EXPECT_EQ(result.out,
            "changing 0\nposition 0 0\nstate 1\nposition 0 0\nopen 2ch 44100Hz -> 2ch 22050Hz buffers=23\n"
            "position 0 1\nposition 0 2\nend 0\nstate 0\n");
  const Wav played = ReadWav(wav);
  EXPECT_EQ(played.channels, 2);
  EXPECT_EQ(played.rate, 22050u);
  // Three seconds at 22050 Hz are 66150 frames, with two samples in each.
  EXPECT_EQ(played.samples.size(), 66150u * 2);
  ExpectCloseToReference(wav, dir);
}

TEST(PlayCommand, StartsPartWayThrough) {
  test::TempDir dir;
  const std::filesystem::path wav = dir / "o.wav";
  ToolResult result = RunTool(
      {"play", "--device", "wav:" + wav.string(), "--rates", "22050", "--seek", "1", Fixture("tone.ogg")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "changing 0\nposition 0 1\nstate 1\nposition 0 1\nopen 2ch 44100Hz -> 2ch 22050Hz buffers=23\n"
            "position 0 2\nend 0\nstate 0\n");
  // Starting at second 1 leaves two of the three seconds: 2 * 22050 = 44100 frames.
  EXPECT_EQ(ReadWav(wav).samples.size(), 44100u * 2);
}

TEST(PlayCommand, GoesOnToTheNextFileAndPastOnesThatDoNotPlay) {
  ToolResult result =
      RunTool({"play", "--device", "null", Fixture("mono22k.ogg"), Fixture("tone-head200.ogg"), Fixture("tone.ogg")});
  EXPECT_EQ(result.exitCode, 1);
  // The second file gets its changing line but no state, position or open line, and playing goes
  // on with index 2. The exit code is still 1, although the other two files played to their end.
  EXPECT_EQ(result.out,
            "changing 0\nposition 0 0\nstate 1\nposition 0 0\nopen 1ch 22050Hz -> 1ch 22050Hz buffers=12\n"
            "position 0 1\nend 0\n"
            "state 0\nchanging 1\n"
            "changing 2\nposition 2 0\nstate 1\nposition 2 0\nopen 2ch 44100Hz -> 2ch 44100Hz buffers=45\n"
            "position 2 1\nposition 2 2\nend 2\nstate 0\n");
  EXPECT_NE(result.err.find("cannot play"), std::string::npos);
  EXPECT_EQ(RunTool({"play", "--device", "sdl", Fixture("tone.ogg")}).exitCode, 2);
  EXPECT_EQ(RunTool({"play", "--rates", "48000", Fixture("tone.ogg")}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
