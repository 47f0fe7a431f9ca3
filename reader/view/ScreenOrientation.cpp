/*
 * Maps the stored screen orientations to what follows from them: the next one in the cycle, the
 * one an action asks for, the coordinate transform and the toolkit's copy rotation. The functions
 * keep no state.
 */
#include "reader/view/ScreenOrientation.h"

namespace nubrio {

namespace {

// The toolkit's rotated copies (DrawingSurface::BlitRotated).
constexpr std::uint32_t kPlainCopy = 0;
constexpr std::uint32_t kQuarterTurnRight = 1;
constexpr std::uint32_t kQuarterTurnLeft = 2;
constexpr std::uint32_t kHalfTurn = 3;

}  // namespace

// The logical top moves clockwise by a quarter turn at each step: top, right, bottom, left.
std::uint8_t NextOrientation(std::uint8_t orientation) {
  switch (orientation) {
    case kOrientationNormal: return kOrientationTopAtRight;
    case kOrientationTopAtRight: return kOrientationHalfTurn;
    case kOrientationHalfTurn: return kOrientationTopAtLeft;
    case kOrientationTopAtLeft: return kOrientationNormal;
    default: return orientation;
  }
}

// While the orientation is off, the rotate action still returns a value, namely 255, and not an
// empty result.
std::optional<std::uint8_t> OrientationForAction(std::uint32_t action, std::uint8_t current) {
  switch (action) {
    case ReaderAction::kRotateNext:
      return NextOrientation(current);
    case ReaderAction::kOrientNormal:
      return kOrientationNormal;
    case ReaderAction::kOrientHalfTurn:
      return kOrientationHalfTurn;
    case ReaderAction::kOrientTopAtRight:
      return kOrientationTopAtRight;
    case ReaderAction::kOrientTopAtLeft:
      return kOrientationTopAtLeft;
    default: return std::nullopt;
  }
}

bool TurnsQuarter(std::uint8_t orientation) {
  return orientation == kOrientationTopAtLeft || orientation == kOrientationTopAtRight;
}

Transform ScreenTransform(std::uint8_t orientation, std::int32_t width, std::int32_t height) {
  // x' = a·x - b·y + tx, y' = -c·x + d·y - ty.
  switch (orientation) {
    // For a width of 480 this gives x' = y and y' = 479 - x, so the logical origin lands at (0,
    // 479), the screen's bottom left. The 1 in the offset keeps the last pixel inside.
    case kOrientationTopAtLeft: return Transform{0, -1, 0, 1, 0, 1 - width};
    case kOrientationTopAtRight: return Transform{0, 1, height - 1, -1, 0, 0};
    case kOrientationHalfTurn: return Transform{-1, 0, width - 1, 0, -1, 1 - height};
    default: return Transform{};
  }
}

// The numbers cross over: stored orientation 1 needs copy 2, and orientation 2 needs copy 1, so
// the stored value must not be passed on directly.
std::uint32_t CopyRotation(std::uint8_t orientation) {
  switch (orientation) {
    case kOrientationTopAtLeft: return kQuarterTurnLeft;
    case kOrientationTopAtRight: return kQuarterTurnRight;
    case kOrientationHalfTurn: return kHalfTurn;
    default: return kPlainCopy;
  }
}

}  // namespace nubrio
