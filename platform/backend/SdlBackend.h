#pragma once

// The desktop back end: one SDL2 window of the screen's size, scaled by a
// whole number, showing the composed screen after each paint pass. The left
// button is the stylus; keys map to the device's keys (arrows, PgUp/PgDn,
// Home/End, Enter, Esc, Tab, Backspace, Delete, F1 and F2 the soft keys,
// F3 to F6 the hardware keys); typed text arrives as WM_CHAR; closing the
// window sends WM_CLOSE to the front window.

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace nubrio::platform {

// Null, with the reason in `error`, when no window can be opened (no
// display, or a build without SDL2).
[[nodiscard]] std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options, std::string& error);

}  // namespace nubrio::platform
