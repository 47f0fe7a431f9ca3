#pragma once

#include "platform/Types.h"
#include "platform/win/Messages.h"

namespace nubrio::platform {

// Waits for the next message: posted messages first, then input, then
// WM_PAINT for windows with something to paint (parents first), then
// WM_TIMER for due timers, then WM_QUIT after PostQuitMessage. FALSE for
// WM_QUIT, also when the back end has no more input to give. Loops may
// nest: a modal loop takes from the same queue.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
// As GetMessageW without waiting; FALSE when nothing is ready.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags);
// Any thread. FALSE when the window does not exist.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once (user-interface thread).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessageW(const MSG* msg);
// Posts WM_CHAR for each UTF-16 unit a key message types.
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

}  // namespace nubrio::platform
