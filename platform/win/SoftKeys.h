#pragma once

// The soft keys (F1 and F2) belong to the device's shell: they press the
// left and right soft keys of the shown menu bar of the window in front,
// which the shell's finder names (null when that window shows none). With
// no menu bar they reach the window in front as WM_HOTKEY, once as the key
// goes down and once as it comes up.

#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

using SoftKeyBarFinder = HWND (*)(HWND front);
void SetSoftKeyBarFinder(SoftKeyBarFinder finder);

}  // namespace nubrio::platform
