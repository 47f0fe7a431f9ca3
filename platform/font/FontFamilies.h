#pragma once

#include "platform/font/FontTypes.h"

namespace nubrio::platform {

// With a null family, calls `callback` once per family name the layer
// knows; with a family name, once per style of that family (none for an
// unknown name). Stops when the callback returns 0; returns the last value
// it returned (1 when it was never called).
int EnumFontFamiliesW(HDC hdc, const WCHAR* family, FONTENUMPROCW callback, LPARAM data);

}  // namespace nubrio::platform
