/*
 * Draws and measures text with the font selected into a device context, or the stock font when
 * there is none. ExtTextOutW maps its coordinates to the target, fills the rectangle if asked, and
 * passes the text to DrawRun with a style taken from the context. GetTextExtentExPointW draws
 * nothing and derives all its results from one MeasureRun pass.
 */
#include "platform/font/TextOut.h"

#include <vector>

#include "platform/font/FontTypes.h"
#include "platform/font/TextRun.h"
#include "platform/gdi/PixelColor.h"
#include "platform/gdi/Raster.h"

namespace nubrio::platform {

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances) {
  DeviceContext* dc = FindDeviceContext(hdc);
  // Null text is accepted with a count of 0, so a call can be made just to fill the rectangle.
  if (dc == nullptr || (text == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT targetRect{};
  if (rect != nullptr) {
    targetRect = RECT{dc->TargetX(rect->left), dc->TargetY(rect->top), dc->TargetX(rect->right),
                      dc->TargetY(rect->bottom)};
    // The fill comes before the clip is narrowed and before the return for empty text, so it
    // happens even when there is nothing to draw.
    if ((options & ETO_OPAQUE) != 0) {
      FillRectClipped(*dc, targetRect, ColorRefToXrgb(dc->bkColor), false);
    }
  }
  if (count == 0) {
    return TRUE;
  }
  FontObject& font = SelectedFont(*dc);
  TextRunStyle style;
  style.color = ColorRefToXrgb(dc->textColor);
  style.underline = font.logFont.lfUnderline != 0;
  style.strikeOut = font.logFont.lfStrikeOut != 0;
  // Depends on the background mode alone; ETO_OPAQUE fills `rect` whatever this is.
  style.fillBackground = dc->bkMode == OPAQUE;
  style.background = ColorRefToXrgb(dc->bkColor);
  // The clip belongs to the context and outlasts this call; without the restore below, later
  // drawing would stay confined to `rect`.
  ClipList saved = dc->clip;
  if (rect != nullptr && (options & ETO_CLIPPED) != 0) {
    dc->clip.Intersect(targetRect);
  }
  DrawRun(*dc, font, dc->TargetX(x), dc->TargetY(y), std::u16string_view(text, count), advances, style);
  dc->clip = saved;
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, INT* fit, INT* extents,
                           SIZE* size) {
  DeviceContext* dc = FindDeviceContext(hdc);
  // A negative count has to be refused here, since the cast to size_t below would make it huge.
  if (dc == nullptr || count < 0 || (text == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontObject& font = SelectedFont(*dc);
  GlyphSource& glyphs = FontGlyphs(font);
  std::vector<int> partial;
  int width = MeasureRun(glyphs, std::u16string_view(text, static_cast<size_t>(count)), &partial);
  if (fit != nullptr) {
    int fitting = 0;
    // Stops at the first character that passes the limit: widths of 8, 16 and 24 with a maxExtent
    // of 20 give 2.
    while (fitting < count && partial[static_cast<size_t>(fitting)] <= maxExtent) {
      ++fitting;
    }
    *fit = fitting;
  }
  if (extents != nullptr) {
    // Filled for the whole text, not just for the characters that fit; `size` covers the whole
    // text too.
    for (int i = 0; i < count; ++i) {
      extents[i] = partial[static_cast<size_t>(i)];
    }
  }
  if (size != nullptr) {
    const FaceMetrics& metrics = glyphs.Metrics();
    *size = SIZE{width, metrics.ascent + metrics.descent};
  }
  return TRUE;
}

}  // namespace nubrio::platform
