#pragma once

// The list a drop-down combo box opens: its texts under (or above) the
// box, one chosen by a tap or Enter. Runs until chosen or closed.

#include <string>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

// The index chosen, or -1 when the list was closed without a choice.
// `anchor` is the combo box in screen coordinates.
[[nodiscard]] int RunDropList(HWND owner, const RECT& anchor, const std::vector<std::u16string>& texts,
                              int selection, GdiObject* font);

}  // namespace nubrio::platform
