#pragma once

// The font the reader's list pages and text panes take from the reader
// settings: the size of the text's current step, and the face slot the
// settings' font quality names (the slot of the reading font family of
// the font mode, or the default face).

#include <cstdint>

#include "gui/surface/FontDescriptor.h"

namespace nubrio {

class ReaderSettings;

// Without settings the fallback size in the default face.
[[nodiscard]] FontDescriptor TextPaneFont(const ReaderSettings* settings, std::int8_t fallbackSize);

}  // namespace nubrio
