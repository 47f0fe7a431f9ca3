#pragma once

// Measuring and drawing one line of UTF-16 text in a glyph source: the
// shared core of ExtTextOutW, GetTextExtentExPointW and DrawTextW.

#include <string_view>
#include <vector>

#include "platform/font/Font.h"
#include "platform/font/GlyphSource.h"
#include "platform/gdi/DeviceContext.h"

namespace nubrio::platform {

// Cumulative advance after each UTF-16 unit; both units of a surrogate
// pair get the extent after the pair. Returns the whole width.
int MeasureRun(GlyphSource& glyphs, std::u16string_view text, std::vector<int>* extents);

struct TextRunStyle {
  uint32_t color = 0;     // XRGB
  bool underline = false;
  bool strikeOut = false;
  bool fillBackground = false;  // the opaque background mode
  uint32_t background = 0;
};

// Draws text with its cell's top-left corner at (x, y) in target
// coordinates. With `advances` (one per unit) the pen moves by those
// instead of the glyph advances. Returns the run's width.
int DrawRun(DeviceContext& dc, FontObject& font, LONG x, LONG y, std::u16string_view text, const INT* advances,
            const TextRunStyle& style);

// A decoration line under or through [x0, x1) of a run whose baseline is
// at `baseline` (target coordinates).
void DrawDecoration(DeviceContext& dc, const FaceMetrics& metrics, LONG x0, LONG x1, LONG baseline, bool strike,
                    uint32_t color);

}  // namespace nubrio::platform
