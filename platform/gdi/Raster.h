#pragma once

// Clipped pixel writes on a device context, in target coordinates. Every
// drawing call ends here, so clipping and bounds are checked in one place.

#include <cstdint>

#include "platform/gdi/DeviceContext.h"

namespace nubrio::platform {

// Fills [x0, x1) of row y, or inverts it, inside the context's clip.
void FillSpanClipped(DeviceContext& dc, LONG y, LONG x0, LONG x1, uint32_t xrgb, bool invert);
void PutPixelClipped(DeviceContext& dc, LONG x, LONG y, uint32_t xrgb, bool invert);
[[nodiscard]] bool IsInsideClip(const DeviceContext& dc, LONG x, LONG y);
// Fills a rectangle (target coordinates) inside the clip.
void FillRectClipped(DeviceContext& dc, const RECT& r, uint32_t xrgb, bool invert);

}  // namespace nubrio::platform
