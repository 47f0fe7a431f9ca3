#pragma once

// The screen changes size, as a device's screen does when it turns: here a
// desktop window resized, filled to its display or turned.

namespace nubrio::platform {

// The screen and the work area become width x height. Top-level windows
// that filled the old work area fill the new one (hearing WM_SIZE); the
// others keep their size and are moved back inside it where they stick
// out. Then every top-level window hears WM_SETTINGCHANGE, as after a turn
// of the device's screen. User-interface thread.
void ChangeScreenSize(int width, int height);

}  // namespace nubrio::platform
