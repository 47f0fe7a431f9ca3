#pragma once

// The resource pictures the form controls draw (the check box's four
// states, the combo's drop button), loaded once and shared: every check
// box of every page would otherwise load its pictures again.

#include <cstdint>

#include "gui/image/InlineDrawable.h"

namespace nubrio {

// A new reference to the picture; null when the program has none.
[[nodiscard]] InlineDrawable* SharedFormImage(std::uint32_t id);

}  // namespace nubrio
