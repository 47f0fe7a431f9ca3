/*
 * Plays one buffer through the waveOut layer under a HeadlessBackend and checks that completions,
 * timer ticks and scripted keys arrive in one order on the backend's clock. The device callback
 * posts kPlayed to the window and writes the buffer again while g_rewrites lasts; the window
 * procedure stamps what it gets into g_seen. The fixture opens the device before each test and
 * closes it afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/WaveOut.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Win.h"

namespace nubrio::platform {
namespace {

constexpr UINT kPlayed = WM_APP + 5;

struct Seen {
  UINT message;
  uint64_t time;
};
std::vector<Seen> g_seen;
HWND g_window = nullptr;
std::atomic<int> g_rewrites{0};

LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPlayed || message == WM_KEYDOWN || message == WM_TIMER) {
    g_seen.push_back({message, CurrentClock().NowMs()});
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// On the device thread: only posts, and writes the buffer again.
void Played(HWAVEOUT device, UINT message, DWORD_PTR /*instance*/, DWORD_PTR param1, DWORD_PTR /*param2*/) {
  if (message != WOM_DONE) {
    return;
  }
  PostMessageW(g_window, kPlayed, 0, 0);
  // The old value is tested, so 3 gives three rewrites and four plays in all. The counter is
  // atomic because the test sets it from its own thread.
  if (g_rewrites-- > 0) {
    waveOutWrite(device, reinterpret_cast<WAVEHDR*>(param1), sizeof(WAVEHDR));
  }
}

class HeadlessAudioTest : public ::testing::Test {
 protected:
  // The backend is a member, so it exists before this body opens the device and outlives the close
  // in the destructor.
  HeadlessAudioTest() {
    g_seen.clear();
    SetAudioBackend(AudioBackendSpec());
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &Recorder;
    windowClass.lpszClassName = u"recorder";
    (void)RegisterClassW(&windowClass);
    g_window = CreateWindowExW(0, u"recorder", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Played), 0, CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    samples.assign(441 * 2, 0);  // 10 ms
    header.lpData = reinterpret_cast<char*>(samples.data());
    header.dwBufferLength = 441 * 4;
    waveOutPrepareHeader(device, &header, sizeof(header));
  }
  ~HeadlessAudioTest() override {
    // Rewrites stop first, or a buffer handed back by the reset would be queued again and the
    // close refused.
    g_rewrites = 0;
    AudioClock::AdvanceBy(0);
    waveOutReset(device);
    AudioClock::AdvanceBy(0);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  }

  HeadlessBackend backend;
  HWAVEOUT device = nullptr;
  std::vector<int16_t> samples;
  WAVEHDR header;
};

TEST_F(HeadlessAudioTest, AWaitEndsAfterTheCompletionsDueInItAndTheirMessages) {
  EXPECT_TRUE(AudioClock::Drives(backend.Clock()));
  const uint64_t start = backend.Clock().NowMs();
  g_rewrites = 3;
  waveOutWrite(device, &header, sizeof(header));
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("wait 30\nkey Enter\nwait 100\n", script, error));
  SetTimer(g_window, 1, 15);
  backend.SetScript(script, true);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    DispatchMessageW(&msg);
  }
  KillTimer(g_window, 1);
  // Buffers finish at 10, 20, 30 and 40 ms; the timer fires between them,
  // after the posts of the same time.
  std::vector<std::pair<UINT, uint64_t>> seen;
  for (const Seen& s : g_seen) {
    // The timer keeps firing through the last wait; only its ticks at 15, 30 and 45 ms are
    // compared.
    if (s.message != WM_TIMER || s.time - start <= 45) {
      seen.emplace_back(s.message, s.time - start);
    }
  }
  const std::vector<std::pair<UINT, uint64_t>> expected = {
      {kPlayed, 10}, {WM_TIMER, 15}, {kPlayed, 20}, {kPlayed, 30}, {WM_TIMER, 30},
      {WM_KEYDOWN, 30}, {kPlayed, 40}, {WM_TIMER, 45}};
  EXPECT_EQ(seen, expected);
}

TEST_F(HeadlessAudioTest, AdvancingTheBackEndPlaysTheDevice) {
  g_rewrites = 100;
  waveOutWrite(device, &header, sizeof(header));
  backend.Advance(95);
  // Nine plays of 10 ms fit in 95; the tenth began at 90 and is due at 100, 5 ms ahead. g_seen
  // counts messages received, so Advance has dispatched the posts too.
  EXPECT_EQ(g_seen.size(), 9u);
  EXPECT_EQ(AudioClock::NextDue(), backend.Clock().NowMs() + 5);
}

}  // namespace
}  // namespace nubrio::platform
