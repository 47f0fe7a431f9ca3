#pragma once

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

// Returns whether the window was visible. Showing a top-level window with
// SW_SHOW or SW_SHOWNORMAL activates it; SW_SHOWNA does not.
BOOL ShowWindow(HWND window, int command);
// Moves, sizes and restacks a window (flags SWP_*); `insertAfter` is
// HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or the sibling to
// stand behind. The window hears WM_MOVE and WM_SIZE when they change.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND window, RECT* rect);
// In screen coordinates; windows have no frame, so this is the client area.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
[[nodiscard]] BOOL IsWindowVisible(HWND window);

}  // namespace nubrio::platform
