/*
 * Drives the player against a simulated device and clock, and checks the exact order of listener
 * calls as well as the frames that reach the device. The fixture gives the player a recording
 * listener and a playlist held in memory. A test starts a track, moves time on by hand, takes the
 * calls noted so far and compares them. Where the sound itself matters, the device writes a wav
 * file, whose size is read after Stop has closed it.
 */
#include "reader/audio/WaveOutPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClock.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/audio/OggSource.h"
#include "tests/reader/audio/AudioFixtures.h"

namespace nubrio {
namespace {

using platform::AudioBackendKind;
using platform::AudioBackendSpec;

// Writes down every listener call as the tool prints it, and the thread
// each came on; optionally plays the next track at the end of one.
class Recorder final : public AudioPlayerListener {
 public:
  void OnPosition(WaveOutPlayer& /*player*/, int track, int seconds) override {
    Note("position " + std::to_string(track) + " " + std::to_string(seconds));
  }
  void OnTrackEnd(WaveOutPlayer& player) override {
    Note("end " + std::to_string(player.TrackIndex()));
    // Starts the next track from inside the end call, so the player is entered again while it is
    // still notifying. The index wraps, so the last track leads back to track 0.
    if (chain) {
      const int next = (player.TrackIndex() + 1) % player.Playlist()->TrackCount();
      (void)player.PlayTrack(next, false, 0);
    }
  }
  void OnTrackChanging(WaveOutPlayer& player) override { Note("changing " + std::to_string(player.TrackIndex())); }
  void OnPlayStateChanged(WaveOutPlayer& /*player*/, bool playing) override {
    Note(std::string("state ") + (playing ? "1" : "0"));
  }

  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  bool chain = false;

 private:
  void Note(std::string call) {
    calls.push_back(std::move(call));
    threads.push_back(std::this_thread::get_id());
  }
};

// Tracks over bytes in memory; a null entry stands for a source given.
class Tracks final : public AudioPlaylist {
 public:
  [[nodiscard]] int TrackCount() const override { return static_cast<int>(m_tracks.size()); }
  [[nodiscard]] RefPtr<AudioSource> OpenTrack(int index) override {
    // A source that was given is handed out as the same object each time, with whatever position
    // it has. A fixture gets a new source for each call. The index is not checked here, so it must
    // lie in the list.
    if (m_tracks[static_cast<size_t>(index)].Get() != nullptr) {
      return m_tracks[static_cast<size_t>(index)];
    }
    RefPtr<AudioSource> source;
    source.Adopt(new OggSource(test::MemoryResource(m_bytes[static_cast<size_t>(index)])));
    return source;
  }
  void Add(const std::string& fixture) {
    m_bytes.push_back(test::ReadFileBytes(test::AudioFixture(fixture)));
    m_tracks.emplace_back();
  }
  void Add(RefPtr<AudioSource> source) {
    // Both vectors grow together on each add, so that one index serves for both; the empty entry
    // is never read.
    m_bytes.emplace_back();
    m_tracks.push_back(std::move(source));
  }

 private:
  std::vector<std::vector<uint8_t>> m_bytes;
  std::vector<RefPtr<AudioSource>> m_tracks;
};

// A stream in a format the device takes that has nothing in it.
class EmptySource final : public AudioSource {
 public:
  [[nodiscard]] bool GetFormat(AudioFormat& format) override {
    format = AudioFormat();
    format.rate = 44100;
    format.channels = 2;
    return true;
  }
  // Ends at the first read although the format is valid, so the player opens the device and then
  // has nothing to queue.
  [[nodiscard]] bool Read(void* /*buffer*/, uint32_t /*size*/, uint32_t& read) override {
    read = 0;
    return false;
  }
  [[nodiscard]] bool IsReady() override { return true; }
  [[nodiscard]] int32_t GetDuration() override { return 0; }
  [[nodiscard]] int32_t GetPosition() override { return 0; }
  [[nodiscard]] bool Seek(int32_t /*seconds*/) override { return true; }
};

class WaveOutPlayerTest : public ::testing::Test {
 protected:
  WaveOutPlayerTest() {
    // The backend is set for the whole process, so it is put back to the default here and again in
    // the destructor, lest a wav setting leak into the next test.
    platform::SetAudioBackend(AudioBackendSpec());
    player.SetListener(&recorder);
    player.SetPlaylist(&tracks);
  }
  ~WaveOutPlayerTest() override {
    // Stopping here, while all members are still alive, lets the last listener calls reach the
    // recorder and closes the device before the backend is replaced.
    player.Stop();
    platform::SetAudioBackend(AudioBackendSpec());
  }

  // The mask limits which formats the device accepts; a track outside it has to be resampled. Call
  // this before PlayTrack, which opens the device.
  void UseWav(platform::DWORD formats = platform::kAllWaveFormats) {
    AudioBackendSpec wav;
    wav.kind = AudioBackendKind::kWav;
    wav.path = (dir / "out.wav").string();
    wav.formats = formats;
    platform::SetAudioBackend(wav);
  }
  // Steps the clock by 10 ms until the player has stopped or the time is
  // up.
  void PlayOut(uint64_t limitMs = 10000) {
    for (uint64_t ms = 0; ms < limitMs && !ended(); ms += 10) {
      backend.Advance(10);
    }
  }
  // Looks only at the latest call, so a log just emptied counts as not ended.
  bool ended() const { return !recorder.calls.empty() && recorder.calls.back().starts_with("end"); }
  // Frames of the wav file the device wrote, once it is closed.
  size_t WavFrames(uint32_t channels) {
    // The file has a 44 byte header and then 2 bytes for each sample: 66150 stereo frames make
    // 264644 bytes.
    return (std::filesystem::file_size(dir / "out.wav") - 44) / (2 * channels);
  }
  // Empties the calls but not the thread ids, which go on collecting over the whole test.
  std::vector<std::string> TakeCalls() { return std::exchange(recorder.calls, {}); }

  platform::HeadlessBackend backend;
  test::TempDir dir;
  Recorder recorder;
  Tracks tracks;
  // Declared last and so destroyed first, since it holds pointers to the recorder and the tracks.
  WaveOutPlayer player;
};

TEST_F(WaveOutPlayerTest, PlaysATrackThroughAResamplingFilterAndReportsEachSecond) {
  UseWav(platform::WaveFormatBitsOfRate(22050));
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, false, 0));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"changing 0", "position 0 0", "state 1", "position 0 0"}));
  EXPECT_EQ(player.SourceFormat().rate, 44100u);
  EXPECT_EQ(player.DeviceFormat().rate, 22050u);
  EXPECT_EQ(player.DeviceFormat().channels, 2u);
  // The count falls with the device's byte rate: 88200 bytes a second get 23 buffers here, while
  // 176400 get 45 and 44100 get 12 in the next test.
  EXPECT_EQ(player.BufferCount(), 23);
  EXPECT_EQ(player.GetDuration(), 3);
  EXPECT_TRUE(player.IsPlaying());
  PlayOut();
  // The third second is not reported as a position; the end call comes in its place.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"position 0 1", "position 0 2", "end 0"}));
  // Listener calls must come on the thread that advances the clock, not on one that belongs to the
  // device.
  for (std::thread::id thread : recorder.threads) {
    EXPECT_EQ(thread, std::this_thread::get_id());
  }
  player.Stop();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"state 0"}));
  EXPECT_EQ(WavFrames(2), 66150u);
  EXPECT_EQ(player.GetDuration(), -1);
  // Nothing may arrive late once the player has stopped, however far time moves on.
  backend.Advance(1000);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(WaveOutPlayerTest, ADeviceThatTakesTheSourceFormatGetsItsBuffersUnfiltered) {
  tracks.Add("tone.ogg");
  tracks.Add("mono22k.ogg");
  ASSERT_TRUE(player.PlayTrack(0, true, 0));
  EXPECT_EQ(player.DeviceFormat(), player.SourceFormat());
  EXPECT_EQ(player.BufferCount(), 45);
  EXPECT_FALSE(player.IsPlaying());
  // Starting another track replaces the paused one, and the device format follows the new source.
  ASSERT_TRUE(player.PlayTrack(1, true, 0));
  EXPECT_EQ(player.DeviceFormat().channels, 1u);
  EXPECT_EQ(player.BufferCount(), 12);
}

TEST_F(WaveOutPlayerTest, TracksOutsideTheListFailWithNothingPlaying) {
  tracks.Add("tone.ogg");
  // The first index past the end and the first below the start; both are refused before the
  // listener hears of a change.
  for (int index : {1, -1}) {
    EXPECT_FALSE(player.PlayTrack(index, false, 0));
    EXPECT_FALSE(player.IsPlaying());
  }
  EXPECT_TRUE(recorder.calls.empty());
  player.ClearPlaylist(true);
  EXPECT_FALSE(player.PlayTrack(0, false, 0));
}

TEST_F(WaveOutPlayerTest, ATrackThatDoesNotOpenFails) {
  tracks.Add("tone-head200.ogg");
  EXPECT_FALSE(player.PlayTrack(0, false, 0));
  // The change is announced even though the track then fails, but no position or state call
  // follows it.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"changing 0"}));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.GetDuration(), -1);
}

TEST_F(WaveOutPlayerTest, SeekingWhilePausedStaysPausedAndReportsOnce) {
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, true, 0));
  TakeCalls();
  ASSERT_TRUE(player.Seek(2));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"position 0 2"}));
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Position(), 2);
  backend.Advance(500);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(WaveOutPlayerTest, StartingPartWayThroughSeeksThenPlays) {
  UseWav(platform::WaveFormatBitsOfRate(22050));
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, false, 1));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"changing 0", "position 0 1", "state 1", "position 0 1"}));
  PlayOut();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"position 0 2", "end 0"}));
  player.Stop();
  // Two of the three seconds remain after the start at 1, at the device's rate of 22050.
  EXPECT_EQ(WavFrames(2), 44100u);
}

TEST_F(WaveOutPlayerTest, AdvancingReportsWholeSecondsAndKeepsTheRest) {
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, true, 0));
  TakeCalls();
  // The argument counts frames: 110250 are 2.5 seconds. One call reports second 2, second 1 is
  // passed over, and 22050 frames are kept.
  player.AdvancePosition(44100 * 5 / 2);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"position 0 2"}));
  // This brings the rest to exactly 44100, which is not yet reported; the second counts only once
  // a further frame has passed it.
  player.AdvancePosition(22050);
  EXPECT_TRUE(recorder.calls.empty());
  player.AdvancePosition(1);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"position 0 3"}));
}

TEST_F(WaveOutPlayerTest, PausingLosesAndRepeatsNothing) {
  UseWav();
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, false, 0));
  backend.Advance(1200);
  TakeCalls();
  player.TogglePause();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"state 0"}));
  const int paused = player.Position();
  backend.Advance(5000);
  EXPECT_EQ(player.Position(), paused);
  EXPECT_TRUE(recorder.calls.empty());
  player.TogglePause();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"state 1"}));
  PlayOut();
  EXPECT_EQ(recorder.calls.back(), "end 0");
  player.Stop();
  // All 3 * 44100 frames arrive once each, so the pause neither dropped queued buffers nor sent
  // them again.
  EXPECT_EQ(WavFrames(2), 132300u);
}

TEST_F(WaveOutPlayerTest, SeekingWhilePlayingPlaysOnFromThere) {
  UseWav();
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, false, 0));
  backend.Advance(300);
  TakeCalls();
  ASSERT_TRUE(player.Seek(2));
  // Seeking while playing pauses, moves and resumes, and the listener sees each of these steps.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"state 0", "position 0 2", "state 1"}));
  EXPECT_TRUE(player.IsPlaying());
  PlayOut();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"end 0"}));
  player.Stop();
  // What had been queued before the seek still played.
  const size_t frames = WavFrames(2);
  // In 300 ms 13230 frames had played, and the final second adds 44100. The upper bound adds a
  // full queue of 45 buffers of 256 frames, or 11520.
  EXPECT_GT(frames, 44100u + 300 * 441 / 10);
  EXPECT_LE(frames, 44100u + 300 * 441 / 10 + 45 * 256);
}

TEST_F(WaveOutPlayerTest, StoppingDropsWhatTheDeviceHadNotReportedYet) {
  tracks.Add("tone.ogg");
  ASSERT_TRUE(player.PlayTrack(0, false, 0));
  backend.Advance(1500);
  TakeCalls();
  // Completions that posted but were not yet taken are dropped with the
  // track.
  platform::AudioClock::AdvanceBy(600);
  player.Stop();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"state 0"}));
  backend.Advance(10);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(WaveOutPlayerTest, ATrackThatPlaysNothingDoesNotLeadOnToTheNext) {
  RefPtr<AudioSource> empty;
  empty.Adopt(new EmptySource);
  tracks.Add(empty);
  tracks.Add(empty);
  // With chaining on, an end call for an empty track would start the next empty one, and so on
  // without end. The player goes to state 0 instead and sends no end call.
  recorder.chain = true;
  ASSERT_TRUE(player.PlayTrack(0, false, 0));
  backend.Advance(100);
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"changing 0", "position 0 0", "state 1", "position 0 0", "state 0"}));
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(WaveOutPlayerTest, VolumeGoesToBothChannels) {
  tracks.Add("tone.ogg");
  EXPECT_EQ(player.GetVolume(), 0u);
  ASSERT_TRUE(player.PlayTrack(0, true, 0));
  player.SetVolume(0x8000);
  // The 16 bit level is repeated in the upper and lower halves, one for each channel. Before a
  // device is open the volume reads as 0.
  EXPECT_EQ(player.GetVolume(), 0x80008000u);
}

}  // namespace
}  // namespace nubrio
