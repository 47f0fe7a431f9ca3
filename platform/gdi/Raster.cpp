/*
 * Fills or inverts spans, rectangles and single pixels of a device context's target, limited to
 * its clip. The shapes are cut against each clip rectangle in turn and passed on as row
 * operations. Those do not check bounds, so the clip rectangles must lie inside the target.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>

#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

// Covers x0 up to but not including x1.
void FillSpanClipped(DeviceContext& dc, LONG y, LONG x0, LONG x1, uint32_t xrgb, bool invert) {
  if (!dc.CanDraw() || x1 <= x0) {
    return;
  }
  for (const RECT& clip : dc.clip.Rects()) {
    if (y < clip.top || y >= clip.bottom) {
      continue;
    }
    LONG left = std::max(x0, clip.left);
    LONG right = std::min(x1, clip.right);
    if (left >= right) {
      continue;
    }
    if (invert) {
      // Clip rectangles must not overlap, or a shared pixel would be flipped twice and look
      // untouched.
      dc.target->InvertRow(y, left, right - left);
    } else {
      dc.target->FillRow(y, left, right - left, xrgb);
    }
  }
}

void FillRectClipped(DeviceContext& dc, const RECT& r, uint32_t xrgb, bool invert) {
  if (!dc.CanDraw()) {
    return;
  }
  for (const RECT& clip : dc.clip.Rects()) {
    RECT part = RectIntersection(clip, r);
    for (LONG y = part.top; y < part.bottom; ++y) {
      if (invert) {
        dc.target->InvertRow(y, part.left, part.right - part.left);
      } else {
        dc.target->FillRow(y, part.left, part.right - part.left, xrgb);
      }
    }
  }
}

bool IsInsideClip(const DeviceContext& dc, LONG x, LONG y) {
  if (dc.target == nullptr) {
    return false;
  }
  for (const RECT& clip : dc.clip.Rects()) {
    if (RectContains(clip, x, y)) {
      // Stopping at the first match lets PutPixelClipped write or invert a pixel just once.
      return true;
    }
  }
  return false;
}

void PutPixelClipped(DeviceContext& dc, LONG x, LONG y, uint32_t xrgb, bool invert) {
  if (!IsInsideClip(dc, x, y)) {
    return;
  }
  if (invert) {
    dc.target->InvertRow(y, x, 1);
  } else {
    dc.target->WritePixel(x, y, xrgb);
  }
}

}  // namespace nubrio::platform
