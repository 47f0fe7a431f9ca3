#pragma once

// Focus, capture, activation and key state.

#include "platform/Types.h"
#include "platform/win/MessageQueue.h"

namespace nubrio::platform {

using SHORT = int16_t;

// Returns the window that had the focus. The old window hears
// WM_KILLFOCUS, the new one WM_SETFOCUS; a window of an inactive top-level
// window activates it first. Null takes the focus away.
HWND SetFocus(HWND window);
[[nodiscard]] HWND GetFocus();

// Pointer input goes to the capturing window wherever it happens. The
// window losing the capture hears WM_CAPTURECHANGED.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
[[nodiscard]] HWND GetCapture();

// Activates the window's top-level window and brings it to the front.
BOOL SetForegroundWindow(HWND window);
[[nodiscard]] HWND GetForegroundWindow();

// Bit 15 set while the key is down, as of the last key message taken.
[[nodiscard]] SHORT GetKeyState(int key);

// For the message loop: routes the next input event as a message.
[[nodiscard]] bool TakeInputMessage(MSG& msg, const MessageFilter& filter, bool remove);
// The text that TranslateMessage turns into WM_CHAR for a key message.
[[nodiscard]] std::u16string TakeKeyText(const MSG& msg);
// Activation changes coming from other window operations.
void ActivateWindow(HWND topLevel, WORD state);
void ActivateFrontWindow();
void ResetInputState();

}  // namespace nubrio::platform
