// A voice recording from the null input on the manual audio clock: as many
// frames of silence as the clock ran, taken in pieces however long the
// clock ran between two takes, into a file that stands whole under its
// name once the recording is finished, its folder made when missing.
#include "platform/audio/VoiceRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioClock.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

std::uint32_t Little(const std::vector<std::uint8_t>& file, std::size_t at) {
  return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 | std::uint32_t{file[at + 2]} << 16 |
         std::uint32_t{file[at + 3]} << 24;
}

class VoiceRecordingOnTheManualClock : public ::testing::Test {
 protected:
  VoiceRecordingOnTheManualClock() : m_saved(AudioClock::Current()) { AudioClock::UseManual(&clock); }
  ~VoiceRecordingOnTheManualClock() override { AudioClock::Restore(m_saved); }

  VirtualClock clock{5000};

 private:
  AudioClockSetting m_saved;
};

TEST_F(VoiceRecordingOnTheManualClock, ANoteHoldsTheTimeTheClockRan) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "My Documents" / "note.wav";
  const WAVEFORMATEX format = VoiceRecording::NoteFormat();
  // The time of the whole frames that fit in ms.
  const auto framed = [&](std::uint64_t ms) { return ms * format.nSamplesPerSec / 1000 * 1000 / format.nSamplesPerSec; };
  {
    VoiceRecording recording;
    ASSERT_TRUE(recording.Start(std::make_unique<NullCaptureDevice>(format), file));
    clock.Set(5250);
    recording.Take();
    EXPECT_EQ(recording.RecordedMs(), framed(250));
    // A minute at once is read in pieces.
    clock.Set(65250);
    recording.Take();
    EXPECT_EQ(recording.RecordedMs(), framed(60250));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the note is not there before it is finished";
    clock.Set(65500);
    ASSERT_TRUE(recording.Finish());
    EXPECT_FALSE(recording.IsRecording());
  }
  const std::vector<std::uint8_t> bytes = test::ReadFileBytes(file);
  const std::uint32_t frames = 60500 * format.nSamplesPerSec / 1000;
  ASSERT_EQ(bytes.size(), 44u + 2u * frames);
  EXPECT_EQ(Little(bytes, 24), 11025u);
  EXPECT_EQ(Little(bytes, 22) & 0xFFFF, 1u) << "one channel";
  EXPECT_EQ(Little(bytes, 40), 2u * frames);
  EXPECT_EQ(std::count(bytes.begin() + 44, bytes.end(), 0), static_cast<std::ptrdiff_t>(2u * frames)) << "silence";
}

TEST_F(VoiceRecordingOnTheManualClock, ANoteThatCannotBeMadeDoesNotStart) {
  test::TempDir dir;
  test::WriteFileText(dir / "plain", "a file, not a folder");
  VoiceRecording recording;
  EXPECT_FALSE(recording.Start(std::make_unique<NullCaptureDevice>(VoiceRecording::NoteFormat()),
                               dir / "plain" / "note.wav"));
  EXPECT_FALSE(recording.IsRecording());
  EXPECT_FALSE(recording.Finish());
}

}  // namespace
}  // namespace nubrio::platform
