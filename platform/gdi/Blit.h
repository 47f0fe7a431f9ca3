#pragma once

// Copies between device contexts. Pixels are converted between any two
// formats; stretching picks the nearest source pixel.

#include "platform/Types.h"

namespace nubrio::platform {

// Only SRCCOPY is supported; another operation fails.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// A negative width or height mirrors the picture along that axis.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// StretchBlt that leaves the source pixels of one colour out.
BOOL TransparentImage(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, COLORREF transparent);
// Moves the pixels of `scroll` (the whole context when null) by (dx, dy),
// writing only inside `clip` when given; `updateRect` receives the bounds
// of the part of the area that no moved pixel covers. Regions are not
// supported: `update` must be null.
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

}  // namespace nubrio::platform
