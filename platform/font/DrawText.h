#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

// Draws text in a rectangle: lines end at CR, LF or CR LF (unless
// DT_SINGLELINE), with DT_WORDBREAK also between words that would pass the
// right edge; lines are aligned left, centred or right, a single line also
// centred vertically or at the bottom. Unless DT_NOPREFIX, "&" underlines
// the next character and "&&" shows one "&". DT_CALCRECT only measures: the
// rectangle's right and bottom are set to the text's extent. A count of -1
// means the text ends at its first zero. Returns the text's height (with
// DT_VCENTER or DT_BOTTOM, the offset of its bottom from the top of the
// rectangle); 0 on failure.
int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format);

}  // namespace nubrio::platform
