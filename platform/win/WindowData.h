#pragma once

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

// Window longs are pointer-sized: GWL_USERDATA, GWL_WNDPROC (subclassing),
// GWL_ID, GWL_STYLE, GWL_EXSTYLE, or a byte offset into the class's extra
// bytes. Set returns the previous value; both answer 0 with
// ERROR_INVALID_INDEX for an index outside them.
LONG_PTR GetWindowLongW(HWND window, int index);
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);

// Through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, so that a window
// procedure may keep its text itself.
BOOL SetWindowTextW(HWND window, const WCHAR* text);
int GetWindowTextW(HWND window, WCHAR* buffer, int capacity);
int GetWindowTextLengthW(HWND window);

// The parent of a child window, the owner of a top-level one.
[[nodiscard]] HWND GetParent(HWND window);
[[nodiscard]] HWND GetDlgItem(HWND parent, int id);
// Copies the window's class name; its length, 0 for no window.
int GetClassNameW(HWND window, WCHAR* buffer, int capacity);

// The front-most top-level window of a class (ASCII case ignored) and,
// when given, of a title.
[[nodiscard]] HWND FindWindowW(const WCHAR* className, const WCHAR* windowName);

}  // namespace nubrio::platform
