/*
 * Opens a full-screen drawing surface and puts its own window procedure in front of the surface's.
 * Timer messages go to the timer list, key presses and commands to the functions a test has set,
 * and the rest to the surface's procedure. The static procedure finds its object through one
 * global pointer, which is why one harness can exist at a time.
 */
#include "tests/gui/support/ControlHarness.h"

#include <string_view>

#include "platform/gdi/ScreenMetrics.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowLifetime.h"

namespace nubrio::test {

using namespace platform;

namespace {

constexpr int kHighDensityDpi = 130;

ControlHarness* g_harness = nullptr;

void SetFace(FontCacheEntry& entry, std::u16string_view name) {
  entry = FontCacheEntry{};
  // Copying writes no terminator, so one place is left for the zero that clearing the entry put
  // there.
  name.copy(entry.name, FontCacheEntry::kNameSize - 1);
}

}  // namespace

ControlFaces::ControlFaces() {
  SetFace(m_entries[kTestFace], u"plat-test");
  SetFace(m_entries[kDejaVuFace], u"DejaVu Sans");
}

const FontCacheEntry* ControlFaces::At(std::uint32_t face) const {
  // Entry 0 is unused: face 0 and numbers above 2 give null.
  return face == kTestFace || face == kDejaVuFace ? &m_entries[face] : nullptr;
}

ControlHarness::ControlHarness()
    : m_theme(GetScreenMetrics().dpi >= kHighDensityDpi),
      m_size{GetScreenMetrics().width, GetScreenMetrics().height},
      m_surface(std::make_unique<DrawingSurface>(&m_faces)) {
  g_harness = this;
  m_surface->SetTopLevel(true);
  m_surface->SetPageBackColor(RgbColor{0xFFFFFF});
  (void)m_surface->CreateSurfaceWindow(true, nullptr, Rect{0, 0, m_size.width, m_size.height}, false);
  m_timers.SetWindow(m_surface->GetWindowHandle());
  // The window must exist before its procedure can be replaced; the old one is kept for messages
  // passed on.
  m_surfaceProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongW(m_surface->GetWindowHandle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  m_surface->SetVisible(true);
}

ControlHarness::~ControlHarness() {
  // Destroying the window still sends messages through Procedure, so the pointer is cleared
  // afterwards.
  m_surface.reset();
  g_harness = nullptr;
}

LRESULT ControlHarness::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlHarness* harness = g_harness;
  if (harness == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_TIMER) {
    harness->m_timers.OnTimer(static_cast<std::uint32_t>(wParam));
    return 0;
  }
  if (message == WM_KEYDOWN && harness->onKey) {
    // Runs a copy, so the handler may replace or clear onKey while it runs.
    std::function<void(std::uint32_t)> run = harness->onKey;
    run(static_cast<std::uint32_t>(wParam));
    return 0;
  }
  if (message == WM_COMMAND && harness->onCommand) {
    std::function<bool(WPARAM, LPARAM)> run = harness->onCommand;
    if (run(wParam, lParam)) {
      return 0;
    }
  }
  return CallWindowProcW(harness->m_surfaceProcedure, window, message, wParam, lParam);
}

}  // namespace nubrio::test
