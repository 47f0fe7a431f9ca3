/*
 * Decodes UTF-16 into code points, sums their advances and blends glyph coverage into a pixel
 * buffer. MeasureRun and DrawRun step through the text with the same decoder, so both split
 * surrogate pairs alike. DrawRun settles the width first, because the background and the
 * decoration lines need it, then paints background, glyphs and lines in that order, each over the
 * one before. Glyph pixels reach the target only through the context's clip rectangles.
 */
#include "platform/font/TextRun.h"

#include <algorithm>

#include "platform/gdi/PixelColor.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

namespace {

// The code point starting at text[i] and how many units it takes; a lone
// surrogate stands for U+FFFD.
char32_t NextCodePoint(std::u16string_view text, size_t i, size_t& units) {
  char16_t lead = text[i];
  units = 1;
  if (lead >= 0xD800 && lead <= 0xDBFF && i + 1 < text.size()) {
    char16_t trail = text[i + 1];
    if (trail >= 0xDC00 && trail <= 0xDFFF) {
      units = 2;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000 + ((static_cast<char32_t>(lead) - 0xD800) << 10) + (static_cast<char32_t>(trail) - 0xDC00);
    }
  }
  if (lead >= 0xD800 && lead <= 0xDFFF) {
    return 0xFFFD;
  }
  return lead;
}

void BlitGlyphRow(PixelBuffer& target, LONG y, LONG x, const uint8_t* coverage, LONG count, uint32_t color) {
  if (target.Format() == PixelFormat::kXrgb32) {
    uint32_t* row = target.Row32(y) + x;
    for (LONG i = 0; i < count; ++i) {
      uint32_t c = coverage[i];
      // Full coverage stores the colour without a blend, and zero coverage leaves the pixel
      // untouched.
      if (c == 255) {
        row[i] = color;
      } else if (c != 0) {
        row[i] = BlendXrgb(row[i], color, c);
      }
    }
    return;
  }
  for (LONG i = 0; i < count; ++i) {
    uint32_t c = coverage[i];
    if (c != 0) {
      target.WritePixel(x + i, y, c == 255 ? color : BlendXrgb(target.ReadPixel(x + i, y), color, c));
    }
  }
}

void BlitGlyph(DeviceContext& dc, const Glyph& glyph, LONG penX, LONG baseline, uint32_t color) {
  if (glyph.width <= 0 || glyph.rows <= 0) {
    return;
  }
  // glyph.top counts upwards from the baseline: with baseline 20, top 12 and 15 rows the box spans
  // y 8 to 23.
  RECT box{penX + glyph.left, baseline - glyph.top, penX + glyph.left + glyph.width,
           baseline - glyph.top + glyph.rows};
  for (const RECT& clip : dc.clip.Rects()) {
    RECT part = RectIntersection(clip, box);
    for (LONG y = part.top; y < part.bottom; ++y) {
      // Coverage is stored row by row, glyph.width bytes each. In a glyph 8 wide, a part starting
      // 2 rows down and 3 columns in begins at byte 19.
      const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(y - box.top) * glyph.width +
                                static_cast<size_t>(part.left - box.left);
      BlitGlyphRow(*dc.target, y, part.left, coverage, part.right - part.left, color);
    }
  }
}

}  // namespace

int MeasureRun(GlyphSource& glyphs, std::u16string_view text, std::vector<int>* extents) {
  if (extents != nullptr) {
    extents->assign(text.size(), 0);
  }
  int64_t width = 0;
  for (size_t i = 0; i < text.size();) {
    size_t units = 1;
    char32_t codePoint = NextCodePoint(text, i, units);
    // Added in 64 bits and capped at every step, so a very long text cannot overflow the int
    // result.
    width = std::min<int64_t>(width + glyphs.GetGlyph(codePoint).advance, INT32_MAX / 2);
    if (extents != nullptr) {
      for (size_t k = 0; k < units; ++k) {
        (*extents)[i + k] = static_cast<int>(width);
      }
    }
    i += units;
  }
  return static_cast<int>(width);
}

void DrawDecoration(DeviceContext& dc, const FaceMetrics& metrics, LONG x0, LONG x1, LONG baseline, bool strike,
                    uint32_t color) {
  // The metrics are offsets from the baseline with y growing downwards, so a line above the
  // baseline needs a negative top.
  LONG top = baseline + (strike ? metrics.strikeTop : metrics.underlineTop);
  LONG thickness = strike ? metrics.strikeThickness : metrics.underlineThickness;
  FillRectClipped(dc, RECT{x0, top, x1, top + thickness}, color, false);
}

int DrawRun(DeviceContext& dc, FontObject& font, LONG x, LONG y, std::u16string_view text, const INT* advances,
            const TextRunStyle& style) {
  GlyphSource& glyphs = FontGlyphs(font);
  const FaceMetrics& metrics = glyphs.Metrics();
  int width = 0;
  if (advances != nullptr) {
    int64_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Caller advances may be negative, so the sum is bounded on both sides.
      sum = std::clamp<int64_t>(sum + advances[i], -(INT32_MAX / 2), INT32_MAX / 2);
    }
    width = static_cast<int>(sum);
  } else {
    width = MeasureRun(glyphs, text, nullptr);
  }
  if (!dc.CanDraw()) {
    return width;
  }
  // A negative width puts right to the left of x: x 100 and width -30 give 70, hence the min and
  // max below, which fill 70 to 100.
  LONG right = ClampCoordinate(int64_t{x} + width);
  if (style.fillBackground) {
    FillRectClipped(dc, RECT{std::min(x, right), y, std::max(x, right), y + metrics.ascent + metrics.descent},
                    style.background, false);
  }
  LONG baseline = y + metrics.ascent;
  int64_t pen = x;
  for (size_t i = 0; i < text.size();) {
    size_t units = 1;
    char32_t codePoint = NextCodePoint(text, i, units);
    const Glyph& glyph = glyphs.GetGlyph(codePoint);
    BlitGlyph(dc, glyph, ClampCoordinate(pen), baseline, style.color);
    if (advances != nullptr) {
      // A surrogate pair draws one glyph but owns two advances, and the pen takes both.
      for (size_t k = 0; k < units; ++k) {
        pen += advances[i + k];
      }
    } else {
      pen += glyph.advance;
    }
    pen = std::clamp<int64_t>(pen, -(int64_t{1} << 29), int64_t{1} << 29);
    i += units;
  }
  if (style.underline) {
    DrawDecoration(dc, metrics, std::min(x, right), std::max(x, right), baseline, false, style.color);
  }
  if (style.strikeOut) {
    DrawDecoration(dc, metrics, std::min(x, right), std::max(x, right), baseline, true, style.color);
  }
  return width;
}

}  // namespace nubrio::platform
