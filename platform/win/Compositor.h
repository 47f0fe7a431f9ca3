#pragma once

// The screen as the user sees it: the shown top-level windows' backing
// stores, back to front, over the desktop colour.

#include <cstdint>
#include <vector>

namespace nubrio::platform {

// XRGB pixels, screen width x height, rows top-down.
void ComposeScreen(std::vector<uint32_t>& pixels);
// Tells the display to present when any window's pixels, place or
// stacking changed since the last time.
void PresentIfChanged();
// Forgets what was presented last (a new session).
void ResetPresented();

}  // namespace nubrio::platform
