#pragma once

// Filled and outlined shapes. Right and bottom edges are exclusive; the
// outline is drawn with the selected pen, the inside with the selected
// brush, both through the mix mode (copy or NOT).

#include "platform/Types.h"

namespace nubrio::platform {

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The brush may also be a system colour index plus one. Ignores the mix mode.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

}  // namespace nubrio::platform
