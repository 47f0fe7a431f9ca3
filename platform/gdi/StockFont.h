#pragma once

#include "platform/gdi/GdiObject.h"

namespace nubrio::platform {

// The font every device context starts with. The font module defines it;
// the drawing core only hands it out.
[[nodiscard]] GdiObject* StockSystemFont();

}  // namespace nubrio::platform
