#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYMENU = 15;

// Screen size, and the heights of bars; windows of the layer have neither
// caption nor frame.
[[nodiscard]] int GetSystemMetrics(int index);

// Where CW_USEDEFAULT places a top-level window.
[[nodiscard]] RECT WorkArea();

}  // namespace nubrio::platform
