#include "platform/win/Compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/PixelColor.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/gdi/SystemColors.h"
#include "platform/win/Display.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

struct WindowState {
  const Window* window = nullptr;
  uint64_t generation = 0;
  RECT rect{};
  bool shown = false;

  bool operator==(const WindowState& other) const {
    return window == other.window && generation == other.generation && RectEquals(rect, other.rect) &&
           shown == other.shown;
  }
};

std::vector<WindowState> g_presented;

std::vector<WindowState> CurrentState() {
  std::vector<WindowState> state;
  for (const Window* top : WindowManager::Get().TopLevels()) {
    state.push_back(WindowState{top, top->backing->Generation(), top->rect, (top->style & WS_VISIBLE) != 0});
  }
  return state;
}

// A window's row onto the screen's, its alpha byte dropped: twice a screen
// for a desktop window's first page. The two never overlap; told so, and
// let weigh the loop's cost as at -O3 (gcc's -O2 keeps it scalar), the
// compiler copies several pixels a step.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("vect-cost-model=dynamic")))
#endif
void CopyRowOpaque(uint32_t* __restrict dest, const uint32_t* __restrict source, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    dest[x] = source[x] & 0xFFFFFFu;
  }
}

}  // namespace

void ComposeScreen(std::vector<uint32_t>& pixels) {
  const ScreenMetrics& screen = GetScreenMetrics();
  pixels.resize(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height));
  ComposeScreenInto(pixels.data(), static_cast<size_t>(screen.width));
}

void ComposeScreenInto(uint32_t* pixels, size_t rowPixels) {
  const ScreenMetrics& screen = GetScreenMetrics();
  const uint32_t desktop = ColorRefToXrgb(GetSysColor(COLOR_BACKGROUND));
  RECT bounds{0, 0, screen.width, screen.height};
  // The desktop shows only where no window covers it: a window that fills
  // the screen leaves nothing to fill first.
  std::vector<RECT> shownRects;
  for (const Window* top : WindowManager::Get().TopLevels()) {
    if ((top->style & WS_VISIBLE) == 0) {
      continue;
    }
    const PixelBuffer& backing = *top->backing;
    RECT shown = RectIntersection(bounds, RECT{top->rect.left, top->rect.top, top->rect.left + backing.Width(),
                                               top->rect.top + backing.Height()});
    shownRects.push_back(RectIntersection(shown, top->rect));
  }
  const bool covered = std::any_of(shownRects.begin(), shownRects.end(), [&bounds](const RECT& rect) {
    return RectEquals(rect, bounds);
  });
  if (!covered) {
    for (LONG y = 0; y < screen.height; ++y) {
      std::fill_n(pixels + static_cast<size_t>(y) * rowPixels, static_cast<size_t>(screen.width), desktop);
    }
  }
  size_t index = 0;
  for (const Window* top : WindowManager::Get().TopLevels()) {
    if ((top->style & WS_VISIBLE) == 0) {
      continue;
    }
    const PixelBuffer& backing = *top->backing;
    const RECT shown = shownRects[index++];
    for (LONG y = shown.top; y < shown.bottom; ++y) {
      const uint32_t* source = backing.Row32(y - top->rect.top) + (shown.left - top->rect.left);
      uint32_t* dest = pixels + static_cast<size_t>(y) * rowPixels + shown.left;
      CopyRowOpaque(dest, source, static_cast<size_t>(shown.right - shown.left));
    }
  }
}

void PresentIfChanged() {
  std::vector<WindowState> state = CurrentState();
  if (state == g_presented) {
    return;
  }
  g_presented = std::move(state);
  if (Display* display = CurrentDisplay()) {
    display->Present();
  }
}

void ResetPresented() { g_presented.clear(); }

}  // namespace nubrio::platform
