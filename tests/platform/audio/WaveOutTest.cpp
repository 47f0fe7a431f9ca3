/*
 * Drives the waveOut layer on a manual clock: the tests write buffers, move the clock, and check
 * when and in what order the buffers come back, which calls are refused and what the WAV backend
 * writes. The fixture installs its clock before a device is opened and restores the former one
 * after the close. Completions travels to the device as the callback's instance and is filled on
 * the device thread, so its lists are read once an advance has returned. The last test covers how
 * the backend is chosen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/WaveOut.h"
#include "tests/platform/audio/WaveFormats.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

using test::Pcm16;

// What the completion callback saw; it may write the buffer it got back
// again, as a player refills.
struct Completions {
  // Guards the lists and the rewrite count, which the device thread changes while the test may be
  // reading them through Count().
  std::mutex mutex;
  std::vector<WAVEHDR*> headers;
  std::vector<std::thread::id> threads;
  // The clock's reading in each callback, when a clock is given.
  const VirtualClock* clock = nullptr;
  std::vector<uint64_t> times;
  // Plays still to be added by the callback: one write with rewrites at 9 is played ten times.
  int rewrites = 0;

  static void Callback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR /*param2*/) {
    auto* self = reinterpret_cast<Completions*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    ASSERT_EQ(message, WOM_DONE);
    // The layer has to mark the header done and take it out of the queue before it calls back;
    // otherwise the rewrite below would hand over a buffer that still counts as queued.
    EXPECT_NE(header->dwFlags & WHDR_DONE, 0u);
    EXPECT_EQ(header->dwFlags & WHDR_INQUEUE, 0u);
    bool rewrite = false;
    {
      std::lock_guard lock(self->mutex);
      self->headers.push_back(header);
      self->threads.push_back(std::this_thread::get_id());
      self->times.push_back(self->clock != nullptr ? self->clock->NowMs() : 0);
      // The count is taken down under the mutex, but the write waits until the mutex is released,
      // so the device is not called with it held.
      if (self->rewrites > 0) {
        --self->rewrites;
        rewrite = true;
      }
    }
    // No lock of the layer is held here: writing again must not deadlock.
    if (rewrite) {
      EXPECT_EQ(waveOutWrite(device, header, sizeof(*header)), MMSYSERR_NOERROR);
    }
  }
  size_t Count() {
    std::lock_guard lock(mutex);
    return headers.size();
  }
};

class WaveOutTest : public ::testing::Test {
 protected:
  WaveOutTest() {
    m_previous = AudioClock::Current();
    AudioClock::UseManual(&clock);
    SetAudioBackend(AudioBackendSpec());
    completions.clock = &clock;
  }
  ~WaveOutTest() override {
    // A test that closes the device itself sets it back to null, which skips this part.
    if (device != nullptr) {
      {
        std::lock_guard lock(completions.mutex);
        // Without this, a buffer handed back by the reset would be written again from the
        // callback, and the close would fail with WAVERR_STILLPLAYING.
        completions.rewrites = 0;
      }
      AudioClock::AdvanceBy(0);
      waveOutReset(device);
      // A reset hands its buffers back through callbacks; advancing by nothing lets them run
      // before the close, while completions still exists.
      AudioClock::AdvanceBy(0);
      EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    }
    AudioClock::Restore(m_previous);
    SetAudioBackend(AudioBackendSpec());
  }

  void Open(WORD channels, DWORD rate) {
    WAVEFORMATEX format = Pcm16(channels, rate);
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Completions::Callback),
                          reinterpret_cast<DWORD_PTR>(&completions), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
  }
  // A buffer of `frames` stereo frames whose samples count up from `first`.
  WAVEHDR& Buffer(size_t index, DWORD frames, int16_t first = 0) {
    // Two samples a frame. The resize may move the samples, so a buffer must not be queued when it
    // is set up anew.
    data[index].resize(frames * 2);
    for (size_t i = 0; i < data[index].size(); ++i) {
      data[index][i] = static_cast<int16_t>(first + i);
    }
    // A fresh header drops the flags and length of an earlier use.
    headers[index] = WAVEHDR();
    headers[index].lpData = reinterpret_cast<char*>(data[index].data());
    // Bytes, not frames: two channels of 16 bits take 4 bytes a frame, so 441 frames give 1764.
    headers[index].dwBufferLength = frames * 4;
    EXPECT_EQ(waveOutPrepareHeader(device, &headers[index], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    return headers[index];
  }
  void Write(size_t index) { ASSERT_EQ(waveOutWrite(device, &headers[index], sizeof(WAVEHDR)), MMSYSERR_NOERROR); }

  // Starts at 1000, so a 10 ms buffer written at once on an idle device is due at 1010.
  VirtualClock clock{1000};
  HWAVEOUT device = nullptr;
  Completions completions;
  WAVEHDR headers[4];
  std::vector<int16_t> data[4];

 private:
  AudioClockSetting m_previous;
};

TEST_F(WaveOutTest, CapabilitiesAndFormatsFollowTheBackEnd) {
  WAVEOUTCAPSW caps;
  ASSERT_EQ(waveOutGetDevCapsW(WAVE_MAPPER, &caps, sizeof(caps)), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.dwFormats, kAllWaveFormats);
  EXPECT_EQ(caps.wChannels, 2);
  // The back end has no device of this number; WAVE_MAPPER and 0 both reach the one it has.
  EXPECT_EQ(waveOutGetDevCapsW(7, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);

  AudioBackendSpec narrow;
  // Only the 22050 Hz formats are left, so the same rate passes in mono and stereo below, while
  // other rates, three channels and 8-bit samples are refused.
  narrow.formats = WaveFormatBitsOfRate(22050);
  SetAudioBackend(narrow);
  ASSERT_EQ(waveOutGetDevCapsW(0, &caps, sizeof(caps)), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.dwFormats, WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16);

  struct Case {
    WAVEFORMATEX format;
    MMRESULT result;
  };
  WAVEFORMATEX eightBit = Pcm16(1, 22050);
  eightBit.wBitsPerSample = 8;
  eightBit.nBlockAlign = 1;
  const Case cases[] = {
      {Pcm16(2, 22050), MMSYSERR_NOERROR}, {Pcm16(1, 22050), MMSYSERR_NOERROR},
      {Pcm16(2, 44100), WAVERR_BADFORMAT}, {Pcm16(3, 22050), WAVERR_BADFORMAT},
      {Pcm16(2, 48000), WAVERR_BADFORMAT}, {eightBit, WAVERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    // A query only asks whether the format would be accepted; it opens nothing, so it needs no
    // handle and no close.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.result)
        << c.format.nChannels << " " << c.format.nSamplesPerSec;
  }
}

TEST_F(WaveOutTest, BuffersFinishInOrderAsTheManualClockPassesTheirEnds) {
  Open(2, 44100);
  Buffer(0, 441);  // 10 ms
  Buffer(1, 882);  // 20 ms
  Write(0);
  Write(1);
  // The second buffer starts where the first one ends: 1000 + 10 = 1010, then 1010 + 20 = 1030.
  EXPECT_EQ(AudioClock::NextDue(), 1010u);
  // The return value is the number of buffers finished on the way; one millisecond short of the
  // end gives none.
  EXPECT_EQ(AudioClock::AdvanceTo(1009), 0);
  EXPECT_EQ(completions.Count(), 0u);
  EXPECT_EQ(AudioClock::AdvanceTo(1010), 1);
  EXPECT_EQ(completions.Count(), 1u);
  EXPECT_EQ(AudioClock::NextDue(), 1030u);
  EXPECT_EQ(AudioClock::AdvanceTo(5000), 1);
  ASSERT_EQ(completions.Count(), 2u);
  EXPECT_EQ(completions.headers[0], &headers[0]);
  EXPECT_EQ(completions.headers[1], &headers[1]);
  EXPECT_NE(completions.threads[0], std::this_thread::get_id());
  // The clock goes on to the target even though the last buffer ended at 1030.
  EXPECT_EQ(clock.NowMs(), 5000u);
  EXPECT_FALSE(AudioClock::NextDue());
}

TEST_F(WaveOutTest, ACallbackThatWritesAgainKeepsTheDevicePlayingWithinOneAdvance) {
  Open(2, 44100);
  Buffer(0, 441);
  completions.rewrites = 9;
  Write(0);
  // Ten plays of 10 ms each, the nine rewrites written from the callback
  // while the clock is moved.
  EXPECT_EQ(AudioClock::AdvanceBy(100), 10);
  // The tenth play ends at 1100, exactly on the target, and still counts. With the rewrites used
  // up, nothing is due afterwards.
  EXPECT_EQ(completions.Count(), 10u);
  EXPECT_FALSE(AudioClock::NextDue());
}

// One device plays a whole advance on its own thread; two are stepped
// together. Either way each callback runs on a device thread, sees the
// clock at its own buffer's end, and runs before that device's next buffer
// is played.
TEST_F(WaveOutTest, EveryCallbackSeesTheClockAtItsBuffersEndWithOneDeviceOrTwo) {
  struct Case {
    bool second;
    std::vector<uint64_t> first;
    std::vector<uint64_t> other;
  };
  const Case cases[] = {
      {false, {1010, 1020, 1030, 1040, 1050}, {}},
      {true, {1010, 1020, 1030, 1040, 1050}, {1020, 1040, 1060}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second ? "two devices" : "one device");
    // Assigned in place, so the pointers that AudioClock and completions hold to this clock stay
    // valid. The lists are emptied as well, since each pass expects its times to begin at 1010.
    clock = VirtualClock(1000);
    completions.headers.clear();
    completions.threads.clear();
    completions.times.clear();
    Open(2, 44100);
    Buffer(0, 441);  // 10 ms, played five times
    completions.rewrites = 4;
    Completions other;
    other.clock = &clock;
    // Two rewrites make three plays of 20 ms, ending at 1020, 1040 and 1060. At 1020 and 1040 both
    // devices finish at the same time.
    other.rewrites = 2;
    HWAVEOUT second = nullptr;
    std::vector<int16_t> samples(882 * 2);
    WAVEHDR header{};
    if (c.second) {
      WAVEFORMATEX format = Pcm16(2, 44100);
      ASSERT_EQ(waveOutOpen(&second, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Completions::Callback),
                            reinterpret_cast<DWORD_PTR>(&other), CALLBACK_FUNCTION),
                MMSYSERR_NOERROR);
      header.lpData = reinterpret_cast<char*>(samples.data());
      header.dwBufferLength = 882 * 4;  // 20 ms, played three times
      ASSERT_EQ(waveOutPrepareHeader(second, &header, sizeof(header)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(second, &header, sizeof(header)), MMSYSERR_NOERROR);
    }
    // Both first buffers are written before the clock moves, so both devices begin at 1000.
    Write(0);
    // Counts the completions of both devices: 5 alone, or 5 + 3 = 8.
    EXPECT_EQ(AudioClock::AdvanceBy(100), static_cast<int>(c.first.size() + c.other.size()));
    EXPECT_EQ(completions.times, c.first);
    EXPECT_EQ(other.times, c.other);
    for (const std::thread::id& thread : completions.threads) {
      EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(clock.NowMs(), 1100u);
    // The second device must be closed within the pass, because its header, samples and callback
    // instance are locals of it.
    if (second != nullptr) {
      EXPECT_EQ(waveOutUnprepareHeader(second, &header, sizeof(header)), MMSYSERR_NOERROR);
      EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveOutUnprepareHeader(device, &headers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    device = nullptr;
  }
}

TEST_F(WaveOutTest, PauseHoldsTheQueueAndResetHandsItAllBack) {
  Open(2, 44100);
  Buffer(0, 441);
  Buffer(1, 441);
  Buffer(2, 0);
  // Paused before the first write, so not even the empty buffer comes back by itself.
  ASSERT_EQ(waveOutPause(device), MMSYSERR_NOERROR);
  Write(0);
  Write(1);
  Write(2);
  EXPECT_FALSE(AudioClock::NextDue());
  AudioClock::AdvanceBy(1000);
  EXPECT_EQ(completions.Count(), 0u);
  // Queued buffers stay the device's while it is paused: neither the header nor the device can be
  // given up.
  EXPECT_EQ(waveOutUnprepareHeader(device, &headers[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);

  // Time that passed while paused is not played afterwards.
  ASSERT_EQ(waveOutRestart(device), MMSYSERR_NOERROR);
  EXPECT_EQ(AudioClock::NextDue(), clock.NowMs() + 10);
  AudioClock::AdvanceBy(10);
  EXPECT_EQ(completions.Count(), 1u);

  // Buffer 0 has been played by now; the reset hands back 1 and 2 in the order they were written,
  // without playing out their time.
  ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  AudioClock::AdvanceBy(0);
  ASSERT_EQ(completions.Count(), 3u);
  EXPECT_EQ(completions.headers[1], &headers[1]);
  EXPECT_EQ(completions.headers[2], &headers[2]);
  EXPECT_EQ(waveOutUnprepareHeader(device, &headers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // The handle is passed once more after the close, to show that it is now refused.
  EXPECT_EQ(waveOutPause(device), MMSYSERR_INVALHANDLE);
  device = nullptr;
}

TEST_F(WaveOutTest, EmptyBuffersComeBackAtOnceBehindTheOnesBeforeThem) {
  Open(1, 22050);
  Buffer(0, 0);
  Write(0);
  // An empty buffer at the head of the queue needs no time, so an advance by nothing finishes it.
  AudioClock::AdvanceBy(0);
  EXPECT_EQ(completions.Count(), 1u);
  EXPECT_EQ(clock.NowMs(), 1000u);
  // Set up by hand because Buffer() counts in stereo frames. In mono, 220 samples are 440 bytes
  // and last 9.98 ms, so they are done within the 10 ms advance below.
  data[1].assign(220, 0);  // 10 ms of mono
  headers[1] = WAVEHDR();
  headers[1].lpData = reinterpret_cast<char*>(data[1].data());
  headers[1].dwBufferLength = 440;
  ASSERT_EQ(waveOutPrepareHeader(device, &headers[1], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  Write(1);
  // The empty buffer now stands behind a playing one and has to wait for it: the count stays at 1
  // until the 10 ms have passed, then both come back.
  Write(0);
  AudioClock::AdvanceBy(0);
  EXPECT_EQ(completions.Count(), 1u);
  AudioClock::AdvanceBy(10);
  ASSERT_EQ(completions.Count(), 3u);
  EXPECT_EQ(completions.headers[1], &headers[1]);
}

TEST_F(WaveOutTest, HeadersMustBePreparedAndHandlesOpen) {
  Open(2, 22050);
  WAVEHDR header;
  char byte = 0;
  header.lpData = &byte;
  header.dwBufferLength = 1;
  EXPECT_EQ(waveOutWrite(device, &header, sizeof(header)), WAVERR_UNPREPARED);
  // The size argument is checked too: one byte less than a WAVEHDR is refused.
  EXPECT_EQ(waveOutPrepareHeader(device, &header, sizeof(header) - 1), MMSYSERR_INVALPARAM);
  // The address of a local, which no open has returned as a handle.
  auto* bogus = reinterpret_cast<HWAVEOUT>(&header);
  EXPECT_EQ(waveOutPrepareHeader(bogus, &header, sizeof(header)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(bogus), MMSYSERR_INVALHANDLE);
  WAVEFORMATEX format = Pcm16(2, 22050);
  HWAVEOUT other = nullptr;
  EXPECT_EQ(waveOutOpen(&other, WAVE_MAPPER, &format, 0, 0, 0x00050000), MMSYSERR_INVALFLAG);
}

TEST_F(WaveOutTest, TheWavBackEndWritesWhatWasPlayedScaledByTheVolume) {
  test::TempDir dir;
  AudioBackendSpec wav;
  wav.kind = AudioBackendKind::kWav;
  wav.path = (dir / "out.wav").string();
  SetAudioBackend(wav);
  Open(2, 22050);
  // The low word is the left channel and the high word the right one.
  ASSERT_EQ(waveOutSetVolume(device, 0xFFFF7FFF), MMSYSERR_NOERROR);  // left half, right full
  DWORD volume = 0;
  ASSERT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0xFFFF7FFFu);
  Buffer(0, 220, 100);
  Write(0);
  // 5 ms at 22050 Hz are 110.25 frames, of which 110 are whole.
  AudioClock::AdvanceBy(5);  // 110 frames of 220
  EXPECT_FALSE(std::filesystem::exists(wav.path));
  AudioClock::AdvanceBy(5);
  ASSERT_EQ(completions.Count(), 1u);
  waveOutUnprepareHeader(device, &headers[0], sizeof(WAVEHDR));
  // The close comes before the file is read. It is also done here rather than left to the fixture,
  // whose destructor runs after dir is gone.
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  device = nullptr;

  std::vector<uint8_t> file = test::ReadFileBytes(wav.path);
  // 220 frames of 4 bytes follow the 44-byte header.
  ASSERT_EQ(file.size(), 44u + 880u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  // Goes from the highest byte down, so each step shifts the more significant bytes up.
  auto little = [&](size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      value = value << 8 | file[at + static_cast<size_t>(i)];
    }
    return value;
  };
  EXPECT_EQ(little(4, 4), 36u + 880u);
  EXPECT_EQ(little(22, 2), 2u);
  EXPECT_EQ(little(24, 4), 22050u);
  EXPECT_EQ(little(28, 4), 88200u);
  EXPECT_EQ(little(32, 2), 4u);
  EXPECT_EQ(little(34, 2), 16u);
  EXPECT_EQ(little(40, 4), 880u);
  for (size_t i = 0; i < 440; ++i) {
    const int16_t sample = static_cast<int16_t>(little(44 + 2 * i, 2));
    // Even samples are left and halved, odd ones right and unchanged: i = 2 was 102 and becomes
    // 51, i = 3 stays 103. The left values are all even, so halving leaves no remainder.
    const int expected = i % 2 == 0 ? (100 + static_cast<int>(i)) / 2 : 100 + static_cast<int>(i);
    ASSERT_EQ(sample, expected) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(wav.path + ".part"));
}

TEST_F(WaveOutTest, AWavBackEndThatCannotWriteFailsTheOpen) {
  AudioBackendSpec wav;
  wav.kind = AudioBackendKind::kWav;
  wav.path = "/nonexistent-folder/out.wav";
  SetAudioBackend(wav);
  WAVEFORMATEX format = Pcm16(2, 22050);
  HWAVEOUT opened = nullptr;
  // The failure shows at the open already, before a buffer could be written and lost.
  EXPECT_EQ(waveOutOpen(&opened, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
}

TEST_F(WaveOutTest, SleepingOnAManualDeviceMovesTheClock) {
  Open(2, 44100);
  Buffer(0, 441);
  Write(0);
  // The sleep itself moves the manual clock and delivers the completion due in that time; no
  // separate advance is needed.
  SleepOnDeviceClock(device, 10);
  EXPECT_EQ(clock.NowMs(), 1010u);
  EXPECT_EQ(completions.Count(), 1u);
}

TEST(AudioBackendChoice, OptionThenEnvironmentThenTheDefault) {
  struct Case {
    const char* option;
    const char* environment;
    bool desktop;
    bool ok;
    AudioBackendKind kind;
    const char* path;
  };
  // sdl cannot start here (no sound system), so it becomes null.
  const Case cases[] = {
      {"wav:/tmp/a.wav", "null", false, true, AudioBackendKind::kWav, "/tmp/a.wav"},
      {"", "wav:b.wav", false, true, AudioBackendKind::kWav, "b.wav"},
      {"", nullptr, false, true, AudioBackendKind::kNull, ""},
      {"null", nullptr, true, true, AudioBackendKind::kNull, ""},
      {"", nullptr, true, true, AudioBackendKind::kNull, ""},
      {"speaker", nullptr, false, false, AudioBackendKind::kNull, ""},
      {"", "wav:", false, false, AudioBackendKind::kNull, ""},
  };
  // Held for the whole loop, so the desktop case falls back to null even on a machine that has
  // sound.
  test::ScopedEnvironment noDriver("SDL_AUDIODRIVER", "none");
  for (const Case& c : cases) {
    std::optional<test::ScopedEnvironment> environment;
    // The variable is set in both branches, so a value from the shell that runs the tests cannot
    // decide a case.
    if (c.environment != nullptr) {
      environment.emplace("NUBRIO_AUDIO", c.environment);
    } else {
      environment.emplace("NUBRIO_AUDIO", "");
    }
    // Back to the default before each case, so that the choice of the case before cannot pass for
    // this one's.
    SetAudioBackend(AudioBackendSpec());
    std::string error;
    EXPECT_EQ(ChooseAudioBackend(c.option, c.desktop, error), c.ok) << c.option;
    if (c.ok) {
      EXPECT_EQ(CurrentAudioBackend().kind, c.kind) << c.option;
      EXPECT_EQ(CurrentAudioBackend().path, c.path) << c.option;
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // The backend is global, and later tests in the same process would otherwise inherit the last
  // choice.
  SetAudioBackend(AudioBackendSpec());
}

}  // namespace
}  // namespace nubrio::platform
