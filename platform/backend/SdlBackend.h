#pragma once

// The desktop back end: one SDL2 window showing the composed screen after
// each paint pass. A resizable window (BackendOptions::resizable) is the
// screen, pixel for pixel, at the display's density: it opens where and as
// large as it was when the reader last closed (or as a portrait window
// fitting the display), its new sizes are the screen's, it fills the
// display in full screen, and a turn of the screen swaps its sides. A
// window of a size given by the options is that screen scaled by a whole
// number, as a device would show it. The left button is the stylus; keys
// map to the device's keys (arrows, PgUp/PgDn, Home/End, Enter, Esc, Tab,
// Backspace, Delete, F1 and F2 the soft keys, F3 to F6 the hardware keys);
// typed text arrives as WM_CHAR; closing the window sends WM_CLOSE to the
// front window.

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace nubrio::platform {

// Null, with the reason in `error`, when no window can be opened (no
// display, no SDL2, or a build without it). SDL2 is loaded here.
[[nodiscard]] std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options, std::string& error);

}  // namespace nubrio::platform
