/*
 * Runs the program against a virtual clock, which moves only when a script wait or a caller of
 * Advance moves it. The constructor makes the system time, the tick count and the audio clock
 * follow that clock, and the destructor undoes this. A message loop enters through WaitForInput,
 * which plays the script, while tests inject input and then call RunUntilIdle or Advance. Both
 * ways step the clock from one due time to the next, so that timers and audio completions are
 * handled at their own times.
 */
#include "platform/backend/HeadlessBackend.h"

#include "platform/ctl/FileDialogs.h"
#include "platform/ctl/MessageBox.h"
#include "platform/ctl/TextAnswers.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/time/FileTime.h"
#include "platform/gdi/PixelColor.h"
#include "platform/win/Compositor.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageQueue.h"

namespace nubrio::platform {

namespace {

// A loop that never settles is a fault of its window procedures; stopping
// keeps a test from hanging on it.
constexpr int kMaxMessagesPerRun = 1000000;

InputEvent PointerEvent(InputKind kind, int x, int y) {
  InputEvent event;
  event.kind = kind;
  event.point = POINT{x, y};
  return event;
}

// A start time of 0 means the current time. The constructor calls this before it installs its own
// clock source, so the time read here does not depend on the virtual clock being set up.
uint64_t StartUtcTicks(const BackendOptions& options) {
  if (options.startUtcTicks != 0) {
    return options.startUtcTicks;
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeToTicks(now);
}

}  // namespace

uint64_t HeadlessBackend::TimeSource::UtcTicks() {
  // Counts from kStartMs, so the start time belongs to a reading of 10000. FILETIME ticks last 100
  // ns, 10000 to a millisecond: at a reading of 10250 the result is the start plus 2500000.
  return m_startUtcTicks + (m_clock.NowMs() - kStartMs) * static_cast<uint64_t>(kFileTimeTicksPerSecond / 1000);
}

HeadlessBackend::HeadlessBackend(const BackendOptions& options)
    : Backend(options, m_clock), m_timeSource(m_clock, StartUtcTicks(options)) {
  InstallClockSource(&m_timeSource);
  // Has to be saved before UseManual replaces it; the destructor puts it back.
  m_previousAudioClock = AudioClock::Current();
  AudioClock::UseManual(&m_clock);
  SetMessageBoxesHeadless(true);
}

HeadlessBackend::~HeadlessBackend() {
  SetMessageBoxesHeadless(false);
  // Prepared answers are kept outside this object, so unused ones are dropped here rather than
  // left for whatever runs next.
  ClearMessageBoxAnswers();
  ClearFileDialogAnswers();
  ClearTextAnswers();
  AudioClock::Restore(m_previousAudioClock);
  InstallClockSource(nullptr);
  EndSession();
}

// The clock is set before the audio is advanced, so callbacks that read it see the new time. When
// another clock drives the audio, nothing is played and the result is false.
bool HeadlessBackend::MoveClockTo(uint64_t ms) {
  m_clock.Set(ms);
  return AudioClock::Drives(m_clock) && AudioClock::AdvanceTo(ms) > 0;
}

std::optional<uint64_t> HeadlessBackend::NextAudioDue() const {
  return AudioClock::Drives(m_clock) ? AudioClock::NextDue() : std::nullopt;
}

bool HeadlessBackend::WaitForInput(std::optional<uint64_t> deadlineMs) {
  // Other instances are answered whenever the loop is idle; what they ask
  // for may queue messages, which the loop takes first.
  if (ServeInstanceRequests(0)) {
    return true;
  }
  // The virtual clock stands still for the program's background work; what
  // it posted is taken before the next event.
  MessageQueue::Get().WaitForBackgroundWork();
  if (MessageQueue::Get().HasPosted()) {
    return true;
  }
  for (;;) {
    switch (PlayScript(m_clock.NowMs())) {
      case EventPlayer::Progress::kActed: return true;
      case EventPlayer::Progress::kFinished: return false;
      case EventPlayer::Progress::kBusy:
        // The program works on in another thread; its next message wakes
        // the loop, and the script asks again after a short wait.
        (void)MessageQueue::Get().WaitForPostRealTime(EventPlayer::kBusyPollMs);
        return true;
      case EventPlayer::Progress::kWaiting: break;
    }
    // A wait is over only once the audio completions due within it and
    // the messages they post have been taken.
    const uint64_t until = Player()->WaitUntil();
    // A deadline equal to the end of the wait wins, so the timer runs before the script goes on.
    // With a wait until 10500, a deadline of 10200 and audio due at 10100, successive calls return
    // at 10100 and 10200, and a later one reaches 10500.
    const bool toDeadline = deadlineMs && *deadlineMs <= until;
    const uint64_t target = toDeadline ? *deadlineMs : until;
    std::optional<uint64_t> audioDue = NextAudioDue();
    if (audioDue && *audioDue < target) {
      MoveClockTo(*audioDue);
      return true;
    }
    // Without a deadline or finished audio at the target, the loop goes round and PlayScript finds
    // the wait over at the new time.
    if (MoveClockTo(target) || toDeadline) {
      return true;
    }
  }
}

void HeadlessBackend::Tap(int x, int y) {
  PointerDown(x, y);
  PointerUp(x, y);
}

void HeadlessBackend::PointerDown(int x, int y) { InjectInput(PointerEvent(InputKind::kPointerDown, x, y)); }

void HeadlessBackend::PointerMove(int x, int y) { InjectInput(PointerEvent(InputKind::kPointerMove, x, y)); }

void HeadlessBackend::PointerUp(int x, int y) { InjectInput(PointerEvent(InputKind::kPointerUp, x, y)); }

void HeadlessBackend::Wheel(int x, int y, int delta) {
  InputEvent event = PointerEvent(InputKind::kWheel, x, y);
  event.wheelDelta = delta;
  InjectInput(std::move(event));
}

void HeadlessBackend::KeyDown(UINT key, bool repeat) {
  InputEvent event;
  event.kind = InputKind::kKeyDown;
  event.key = key;
  event.repeat = repeat;
  InjectInput(std::move(event));
}

void HeadlessBackend::KeyUp(UINT key) {
  InputEvent event;
  event.kind = InputKind::kKeyUp;
  event.key = key;
  InjectInput(std::move(event));
}

void HeadlessBackend::Key(UINT key) {
  KeyDown(key);
  KeyUp(key);
}

void HeadlessBackend::Type(const std::u16string& text) {
  InputEvent event;
  event.kind = InputKind::kText;
  event.text = text;
  InjectInput(std::move(event));
}

int HeadlessBackend::RunUntilIdle() {
  int count = 0;
  MSG msg;
  // The limit counts dispatched messages. WM_QUIT is taken off the queue but not counted, and
  // m_quitSeen stays set from then on.
  while (count < kMaxMessagesPerRun && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      m_quitSeen = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++count;
  }
  PresentIfChanged();
  return count;
}

void HeadlessBackend::Advance(uint64_t ms) {
  uint64_t target = m_clock.NowMs() + ms;
  for (;;) {
    // Runs first in each pass, because handling a message may set or cancel timers and so change
    // what is due next.
    RunUntilIdle();
    std::optional<uint64_t> due = MessageQueue::Get().NextTimerDue();
    std::optional<uint64_t> audioDue = NextAudioDue();
    if (audioDue && (!due || *audioDue < *due)) {
      due = audioDue;
    }
    // Work due exactly at the target still gets its own pass. From 10000 with 50 ms and a timer
    // every 20 ms, the clock stops at 10020 and 10040, then moves to 10050 below.
    if (!due || *due > target || m_quitSeen) {
      break;
    }
    MoveClockTo(*due);
  }
  MoveClockTo(target);
  RunUntilIdle();
}

std::vector<uint32_t> HeadlessBackend::Screen() const {
  std::vector<uint32_t> pixels;
  ComposeScreen(pixels);
  return pixels;
}

COLORREF HeadlessBackend::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Options().width || y >= Options().height) {
    return CLR_INVALID;
  }
  std::vector<uint32_t> pixels = Screen();
  // Rows lie one after another: at a width of 240, the point (5, 2) is index 485. The whole screen
  // is composed for each call, so reading many pixels is cheaper through Screen.
  return XrgbToColorRef(pixels[static_cast<size_t>(y) * static_cast<size_t>(Options().width) + static_cast<size_t>(x)]);
}

}  // namespace nubrio::platform
