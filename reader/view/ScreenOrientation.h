#pragma once

// The software screen orientations as the reader settings store them: 0
// normal, 1 and 2 the two quarter turns (width and height exchanged), 3 the
// half turn, 255 switched off.

#include <cstdint>
#include <optional>

#include "core/geometry/Transform.h"
#include "library/host/ReaderAction.h"

namespace nubrio {

inline constexpr std::uint8_t kOrientationNormal = 0;
// The logical top at the screen's left.
inline constexpr std::uint8_t kOrientationTopAtLeft = 1;
// The logical top at the screen's right.
inline constexpr std::uint8_t kOrientationTopAtRight = 2;
inline constexpr std::uint8_t kOrientationHalfTurn = 3;
inline constexpr std::uint8_t kOrientationOff = 255;

// The next orientation of the rotate action's cycle 0, 2, 3, 1; 255 stays.
[[nodiscard]] std::uint8_t NextOrientation(std::uint8_t orientation);
// The orientation an action 74-78 asks for from the current one; none for
// other actions.
[[nodiscard]] std::optional<std::uint8_t> OrientationForAction(std::uint32_t action, std::uint8_t current);
[[nodiscard]] bool TurnsQuarter(std::uint8_t orientation);
// The map from a logical surface of width × height to the screen: 1 shows
// the logical top at the screen's left, 2 at its right, 3 at its bottom.
[[nodiscard]] Transform ScreenTransform(std::uint8_t orientation, std::int32_t width, std::int32_t height);
// The toolkit's rotated copy (1 a quarter turn right, 2 left, 3 half) that
// puts a logical image on screen in this orientation.
[[nodiscard]] std::uint32_t CopyRotation(std::uint8_t orientation);

}  // namespace nubrio
