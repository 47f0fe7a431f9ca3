#pragma once

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

// Creates a window of a registered class. WS_CHILD windows live in their
// parent's client area; others are top-level, owned by `parent`'s
// top-level window when one is given. CW_USEDEFAULT places a top-level
// window over the work area. The procedure hears WM_CREATE (returning -1
// fails the creation) and WM_SIZE; a WS_VISIBLE window is then shown, and
// a top-level one activated.
[[nodiscard]] HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                                   int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                   void* param);
// Sends WM_DESTROY to the window, then to its children, destroys the
// windows it owns, and frees them all.
BOOL DestroyWindow(HWND window);
[[nodiscard]] BOOL IsWindow(HWND window);

// What a procedure does with messages it leaves alone: WM_CLOSE destroys
// the window, WM_PAINT validates it, WM_ERASEBKGND fills the class brush,
// WM_ACTIVATE gives the window the focus, WM_SETTEXT / WM_GETTEXT /
// WM_GETTEXTLENGTH keep the window text.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure saved when subclassing a window.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace nubrio::platform
