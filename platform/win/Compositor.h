#pragma once

// The screen as the user sees it: the shown top-level windows' backing
// stores, back to front, over the desktop colour.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nubrio::platform {

// XRGB pixels, screen width x height, rows top-down.
void ComposeScreen(std::vector<uint32_t>& pixels);
// The same into rows of rowPixels pixels each (at least the screen's
// width), as a window's own pixels are laid out.
void ComposeScreenInto(uint32_t* pixels, size_t rowPixels);
// Tells the display to present when any window's pixels, place or
// stacking changed since the last time.
void PresentIfChanged();
// Forgets what was presented last (a new session).
void ResetPresented();

}  // namespace nubrio::platform
