#pragma once

// A window for the toolkit's controls as the reader gives them one: a
// top-level drawing surface over the whole screen of the running back end,
// a timer list whose WM_TIMER reaches it, a font table (face 1 the test
// face, face 2 DejaVu Sans), a theme for the screen's density, and the
// window's key presses handed to a function. One harness at a time.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/time/TimerList.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/surface/FontCache.h"
#include "platform/win/WindowTypes.h"
#include "tests/gui/support/FakeTheme.h"

namespace nubrio::test {

inline constexpr std::uint8_t kTestFace = 1;
inline constexpr std::uint8_t kDejaVuFace = 2;

class ControlFaces final : public FontCache {
 public:
  ControlFaces();
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t face) const override;

 private:
  FontCacheEntry m_entries[3];
};

class ControlHarness {
 public:
  // The back end must run already.
  ControlHarness();
  ~ControlHarness();
  ControlHarness(const ControlHarness&) = delete;
  ControlHarness& operator=(const ControlHarness&) = delete;

  [[nodiscard]] DrawingSurface& Surface() { return *m_surface; }
  [[nodiscard]] TimerList& Timers() { return m_timers; }
  [[nodiscard]] const Theme& GetTheme() const { return m_theme; }
  [[nodiscard]] Size ScreenSize() const { return m_size; }

  // Gets the virtual key of every WM_KEYDOWN.
  std::function<void(std::uint32_t virtualKey)> onKey;
  // Gets every WM_COMMAND; true when it was handled.
  std::function<bool(platform::WPARAM wParam, platform::LPARAM lParam)> onCommand;

 private:
  static platform::LRESULT Procedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                     platform::LPARAM lParam);

  ControlFaces m_faces;
  FakeTheme m_theme;
  Size m_size;
  TimerList m_timers;
  std::unique_ptr<DrawingSurface> m_surface;
  platform::WNDPROC m_surfaceProcedure = nullptr;
};

}  // namespace nubrio::test
