#pragma once

// The title a desktop shows for the screen (a window manager's title bar)
// follows the program's window in front: the top-level window that owns
// the active one, so that a dialog or a message box over it leaves the
// title as it was.

namespace nubrio::platform {

// The activation or a top-level window's text changed.
void RefreshDisplayTitle();

}  // namespace nubrio::platform
