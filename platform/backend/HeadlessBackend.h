#pragma once

// The headless back end: a screen in memory, a virtual clock, input from an
// events script or from the calls below. Tests and batch runs drive the
// whole program through it; it is a real back end, not a mock. The audio
// clock is manual and is this virtual clock: the null and wav devices play
// as it moves, and their completions are stepped through like timers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClock.h"
#include "platform/backend/Backend.h"
#include "platform/time/Clock.h"
#include "platform/win/Clock.h"

namespace nubrio::platform {

class HeadlessBackend final : public Backend {
 public:
  // The virtual clock's reading at start.
  static constexpr uint64_t kStartMs = 10000;

  explicit HeadlessBackend(const BackendOptions& options = BackendOptions());
  ~HeadlessBackend() override;

  // Display: plays the script, moving the virtual clock through its waits
  // and stopping at timers that fall due; false once the script is played.
  [[nodiscard]] bool WaitForInput(std::optional<uint64_t> deadlineMs) override;
  void Wake() override {}
  void Present() override { ++m_presents; }
  void SetCursorShape(CursorShape shape) override { m_cursor = shape; }

  // Input for tests, in screen coordinates; it is taken by RunUntilIdle.
  void Tap(int x, int y);
  void PointerDown(int x, int y);
  void PointerMove(int x, int y);
  void PointerUp(int x, int y);
  void Wheel(int x, int y, int delta);
  void KeyDown(UINT key, bool repeat = false);
  void KeyUp(UINT key);
  void Key(UINT key);
  void Type(const std::u16string& text);

  // Dispatches (with TranslateMessage) every message ready now, without
  // moving the clock. Returns how many; stops at WM_QUIT.
  int RunUntilIdle();
  // Moves the clock by `ms`, dispatching the timers and the audio
  // completions that fall due on the way at their own times.
  void Advance(uint64_t ms);
  [[nodiscard]] bool QuitSeen() const { return m_quitSeen; }

  [[nodiscard]] VirtualClock& Clock() { return m_clock; }
  [[nodiscard]] std::vector<uint32_t> Screen() const;
  [[nodiscard]] COLORREF PixelAt(int x, int y) const;
  [[nodiscard]] int Presents() const { return m_presents; }
  [[nodiscard]] CursorShape Cursor() const { return m_cursor; }

 private:
  // GetTickCount and the system time read the virtual clock too.
  class TimeSource final : public ClockSource {
   public:
    TimeSource(const VirtualClock& clock, uint64_t startUtcTicks) : m_clock(clock), m_startUtcTicks(startUtcTicks) {}
    [[nodiscard]] uint64_t UtcTicks() override;
    [[nodiscard]] DWORD TickCount() override { return static_cast<DWORD>(m_clock.NowMs()); }

   private:
    const VirtualClock& m_clock;
    uint64_t m_startUtcTicks;
  };

  // Moves the clock, playing the audio devices up to the new time; true
  // when audio buffers were finished (their callbacks may have posted).
  bool MoveClockTo(uint64_t ms);
  // The next audio completion on this clock.
  [[nodiscard]] std::optional<uint64_t> NextAudioDue() const;

  VirtualClock m_clock{kStartMs};
  TimeSource m_timeSource;
  AudioClockSetting m_previousAudioClock;
  bool m_quitSeen = false;
  int m_presents = 0;
  CursorShape m_cursor = CursorShape::kArrow;
};

}  // namespace nubrio::platform
