/*
 * A change of screen size runs in three steps: the new metrics and work area are stored, the
 * top-level windows are fitted to them, and then the windows are told. Both loops send messages
 * whose handlers may destroy windows, so they share one list of handles taken beforehand and look
 * each one up before use.
 */
#include "platform/win/ScreenChange.h"

#include <algorithm>
#include <vector>

#include "platform/ctl/Controls.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/shim/DeviceServices.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowManager.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio::platform {

namespace {

// WM_SETTINGCHANGE's first value after a change of the display's mode.
constexpr WPARAM kSettingChangeReset = 0x3002;

// The window's rectangle once the work area changed from `before` to
// `after`.
RECT Refitted(const RECT& rect, const RECT& before, const RECT& after) {
  if (RectEquals(rect, before)) {
    return after;
  }
  // The size is cut first, which also keeps the upper bound of each clamp from falling below the
  // lower. On a work area of 600 x 800, {500, 100, 700, 300} keeps its 200 x 200 and moves left to
  // {400, 100, 600, 300}.
  const LONG width = std::min(rect.right - rect.left, after.right - after.left);
  const LONG height = std::min(rect.bottom - rect.top, after.bottom - after.top);
  const LONG left = std::clamp(rect.left, after.left, after.right - width);
  const LONG top = std::clamp(rect.top, after.top, after.bottom - height);
  return RECT{left, top, left + width, top + height};
}

}  // namespace

void ChangeScreenSize(int width, int height) {
  ScreenMetrics metrics = GetScreenMetrics();
  if (metrics.width == width && metrics.height == height) {
    return;
  }
  // Read before SetWorkArea replaces it, since Refitted compares windows with the old area.
  const RECT before = WorkArea();
  metrics.width = width;
  metrics.height = height;
  SetScreenMetrics(metrics);
  const RECT after{0, 0, width, height};
  SetWorkArea(after);
  WindowManager& manager = WindowManager::Get();
  // Handles, not windows: a window may go while another hears of the change.
  std::vector<HWND> tops(manager.TopLevels().begin(), manager.TopLevels().end());
  for (HWND top : tops) {
    Window* window = manager.Find(top);
    if (window == nullptr || window->destroying) {
      continue;
    }
    const RECT fitted = Refitted(window->rect, before, after);
    if (!RectEquals(fitted, window->rect)) {
      SetWindowPos(top, nullptr, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // A second pass, so that the fitting of the windows is over before the first of them hears of
  // the new settings.
  for (HWND top : tops) {
    if (manager.Find(top) != nullptr) {
      SendMessageW(top, WM_SETTINGCHANGE, kSettingChangeReset, 0);
    }
  }
}

}  // namespace nubrio::platform
