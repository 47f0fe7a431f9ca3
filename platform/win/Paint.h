#pragma once

// Update rectangles and painting: a window's invalid part collects in one
// rectangle until the message loop hands the window WM_PAINT.

#include "platform/Types.h"
#include "platform/win/MessageQueue.h"

namespace nubrio::platform {

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;  // TRUE when WM_ERASEBKGND left the background alone
  RECT rcPaint{};
};

// Adds the rectangle (the whole client area when null) to the window's
// update rectangle and to those of its shown children under it; with
// `erase`, BeginPaint first sends WM_ERASEBKGND. A null window means every
// top-level window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Sends WM_PAINT at once to the window, then to its children, when they
// have something to paint.
BOOL UpdateWindow(HWND window);
// What the windows drew reaches the screen now, rather than when the
// message loop next waits.
BOOL GdiFlush();

// A context clipped to the update rectangle; the window counts as painted.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A context on the window's whole visible part; null gives a context of
// the screen that draws nowhere (for its device capabilities).
[[nodiscard]] HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC hdc);

// For the message loop.
[[nodiscard]] bool TakePaintMessage(MSG& msg, const MessageFilter& filter);
// For the window layer: contexts held while windows move, change size,
// show, hide, restack or go follow their windows, as the platform keeps
// them, and never reach past what their window has left.
void RefreshWindowContexts();

}  // namespace nubrio::platform
