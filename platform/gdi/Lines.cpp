/*
 * Draws pen lines and reads or sets single pixels on a device context's target. Logical points are
 * first turned into target pixels, and the clip is tested on those. Polyline hands each pair of
 * neighbouring points to DrawSegment, which narrows the work to the clip's bounding box and leaves
 * the exact test to PutPixelClipped. SetPixel and GetPixel share PixelInClip, which yields a
 * usable target only when it returns true.
 */
#include "platform/gdi/Lines.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/PixelColor.h"
#include "platform/gdi/Raster.h"

namespace nubrio::platform {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -3 / 2 gives -1 with a
// remainder, so the result is -2. Lines going up or left therefore round the same way as the
// others.
[[nodiscard]] int64_t FloorDivide(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Pixels of the segment from a (included) to b (excluded). Each pixel's
// minor coordinate is computed directly from its step, so only the steps
// inside the clip bounds are visited, however long the segment is.
void DrawSegment(DeviceContext& dc, POINT a, POINT b, uint32_t xrgb, bool invert, const RECT& bounds) {
  int64_t dx = int64_t{b.x} - a.x;
  int64_t dy = int64_t{b.y} - a.y;
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
  // Coinciding points must leave here, since steps is a divisor below.
  if (steps == 0) {
    return;
  }
  int64_t majorStart = xMajor ? a.x : a.y;
  int64_t minorStart = xMajor ? a.y : a.x;
  int64_t majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
  int64_t minorDelta = xMajor ? dy : dx;
  int64_t low = xMajor ? bounds.left : bounds.top;
  int64_t high = xMajor ? bounds.right : bounds.bottom;
  // Steps i whose major coordinate majorStart + i * sign lies in [low, high).
  int64_t first = majorSign > 0 ? low - majorStart : majorStart - (high - 1);
  int64_t last = majorSign > 0 ? high - 1 - majorStart : majorStart - low;
  // Going left from x = 12 with bounds [0, 10), first is 12 - 9 = 3, which is pixel 9. Capping
  // last at steps - 1 leaves out the end point.
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, steps - 1);
  for (int64_t i = first; i <= last; ++i) {
    int64_t major = majorStart + i * majorSign;
    // Rounds i * minorDelta / steps to the nearest integer, halves upwards. From (0,0) to (4,2)
    // the steps give y = 0, 1, 1, 2.
    int64_t minor = minorStart + FloorDivide(2 * i * minorDelta + steps, 2 * steps);
    LONG x = static_cast<LONG>(xMajor ? major : minor);
    LONG y = static_cast<LONG>(xMajor ? minor : major);
    PutPixelClipped(dc, x, y, xrgb, invert);
  }
}

// The target pixel of a logical point, when it lies inside the clip.
bool PixelInClip(HDC hdc, int x, int y, PixelBuffer*& target, POINT& at) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    return false;
  }
  at = POINT{dc->TargetX(x), dc->TargetY(y)};
  target = dc->target;
  return IsInsideClip(*dc, at.x, at.y);
}

}  // namespace

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || points == nullptr || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dc->pen == nullptr || dc->pen->style == PS_NULL || !dc->CanDraw()) {
    return TRUE;
  }
  uint32_t xrgb = ColorRefToXrgb(dc->pen->color);
  bool invert = dc->rop2 == R2_NOT;
  RECT bounds = dc->clip.Bounds();
  bool allSame = true;
  for (int i = 0; i + 1 < count; ++i) {
    POINT a{dc->TargetX(points[i].x), dc->TargetY(points[i].y)};
    POINT b{dc->TargetX(points[i + 1].x), dc->TargetY(points[i + 1].y)};
    allSame = allSame && a.x == b.x && a.y == b.y;
    // The left-out end point is drawn as the start of the next segment, so in invert mode a joint
    // is not flipped twice.
    DrawSegment(*dc, a, b, xrgb, invert, bounds);
  }
  if (allSame) {
    PutPixelClipped(*dc, dc->TargetX(points[0].x), dc->TargetY(points[0].y), xrgb, invert);
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  PixelBuffer* target = nullptr;
  POINT at{};
  if (!PixelInClip(hdc, x, y, target, at)) {
    return CLR_INVALID;
  }
  target->WritePixel(at.x, at.y, ColorRefToXrgb(color));
  // Reading back reports what was really stored: in a 16-bit target a red of 100 comes back as 99.
  return XrgbToColorRef(target->ReadPixel(at.x, at.y));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  PixelBuffer* target = nullptr;
  POINT at{};
  if (!PixelInClip(hdc, x, y, target, at)) {
    return CLR_INVALID;
  }
  return XrgbToColorRef(target->ReadPixel(at.x, at.y));
}

}  // namespace nubrio::platform
