#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

// Draws the segments between consecutive points with the selected pen;
// each segment leaves out its end point, so the last point of the line is
// not drawn. A line whose points all coincide draws that one point.
BOOL Polyline(HDC hdc, const POINT* points, int count);
// The colour set (the nearest the target holds), or CLR_INVALID outside
// the clip.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
[[nodiscard]] COLORREF GetPixel(HDC hdc, int x, int y);

}  // namespace nubrio::platform
