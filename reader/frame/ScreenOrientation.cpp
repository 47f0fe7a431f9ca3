/*
 * Maps orientation codes 0 to 3 to their successor, to the code an action asks for, to a
 * coordinate transform and to a rotation code for copying.
 */
#include "reader/frame/ScreenOrientation.h"

namespace nubrio {

// The cycle is 0, 2, 3, 1 and back to 0; an unknown code stays as it is.
std::uint8_t NextOrientation(std::uint8_t orientation) {
  switch (orientation) {
    case 0: return 2;
    case 2: return 3;
    case 3: return 1;
    case 1: return 0;
    default: return orientation;
  }
}

std::optional<std::uint8_t> OrientationForAction(std::uint32_t action, std::uint8_t current) {
  switch (action) {
    case ReaderAction::kRotateNext:
      return NextOrientation(current);
    case ReaderAction::kOrientNormal:
      return std::uint8_t{0};
    case ReaderAction::kOrientHalfTurn:
      return std::uint8_t{3};
    case ReaderAction::kOrientTopAtRight:
      return std::uint8_t{2};
    case ReaderAction::kOrientTopAtLeft:
      return std::uint8_t{1};
    default: return std::nullopt;
  }
}

bool TurnsQuarter(std::uint8_t orientation) { return orientation == 1 || orientation == 2; }

// Width and height are those before turning. The -1 terms keep pixels in range: for code 3 and
// width 240, x = 0 becomes 239 and x = 239 becomes 0.
Transform ScreenTransform(std::uint8_t orientation, std::int32_t width, std::int32_t height) {
  // x' = a·x - b·y + tx, y' = -c·x + d·y - ty.
  switch (orientation) {
    case 1: return Transform{0, -1, 0, 1, 0, 1 - width};
    case 2: return Transform{0, 1, height - 1, -1, 0, 0};
    case 3: return Transform{-1, 0, width - 1, 0, -1, 1 - height};
    default: return Transform{};
  }
}

std::uint32_t CopyRotation(std::uint8_t orientation) {
  switch (orientation) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

}  // namespace nubrio
