#pragma once

// What the main window makes of a key press or a typed character: the key
// record it hands to the drawing surface (whose scroller and focused view
// take it from there), or nothing for keys the reader leaves alone.

#include <cstdint>
#include <optional>

#include "gui/view/KeyEvent.h"

namespace nubrio {

// Arrow directions of the view key codes, and the two extra codes that
// turn with the screen as up and down do.
enum class KeyDirection : std::uint32_t {
  kUp = 1,
  kDown = 2,
  kLeft = 3,
  kRight = 4,
  kExtraUp = 9,
  kExtraDown = 10
};

// The screen turn the auto-scroller applies: orientation 0 normal, 1 and 2
// the quarter turns, 3 the half turn, 255 none; an inactive scroller turns
// nothing.
struct ScreenTurn {
  std::uint32_t orientation = 0;
  bool active = false;
};

// A direction code (1-4, and the extra codes 9 and 10) turned with the
// screen; the modifier bits 0x700 stay; other codes keep their low 11 bits.
[[nodiscard]] std::uint32_t TurnKeyCode(std::uint32_t code, const ScreenTurn& turn);
// The value of a, b, c, d, e or f meant for a direction (1, 2, 3, 4, 9, 10)
// once the screen is turned; 0 for other codes.
[[nodiscard]] std::uint32_t PickByTurn(std::uint32_t direction, const ScreenTurn& turn, std::uint32_t a,
                                       std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                                       std::uint32_t f);

struct KeyRecordOptions {
  bool shift = false;
  bool control = false;
  // The Enter key carries out action 55 (the settings' action-button byte).
  bool enterTogglesFullScreen = false;
  // Up and down move between links (the settings' jog-wheel byte).
  bool arrowsMoveBetweenLinks = false;
  ScreenTurn turn;
};

[[nodiscard]] std::optional<KeyEvent> KeyRecordForKey(std::uint32_t virtualKey, const KeyRecordOptions& options);
// For characters above 32; "9" carries the action that stores the default
// selection action (0 to 9) again.
[[nodiscard]] std::optional<KeyEvent> KeyRecordForCharacter(char16_t character, std::uint32_t selectionAction);

}  // namespace nubrio
