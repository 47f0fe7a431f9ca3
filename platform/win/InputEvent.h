#pragma once

// Raw input as a back end delivers it: screen coordinates and virtual keys.
// The window layer routes it to windows when a message loop takes it.

#include <string>

#include "platform/Types.h"

namespace nubrio::platform {

enum class InputKind : uint8_t { kPointerDown, kPointerMove, kPointerUp, kWheel, kKeyDown, kKeyUp, kText };

struct InputEvent {
  InputKind kind = InputKind::kPointerMove;
  POINT point{};        // pointer and wheel events, screen coordinates
  int wheelDelta = 0;   // multiples of WHEEL_DELTA, positive away from the user
  UINT key = 0;         // key events
  bool repeat = false;  // a key held down
  std::u16string text;  // text events
};

// User-interface thread.
void InjectInput(InputEvent event);

}  // namespace nubrio::platform
