#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/PixelColor.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/SystemColors.h"

namespace nubrio::platform {

namespace {

// One row of a shape: pixels [left, right) are inside.
struct Span {
  LONG left = 0;
  LONG right = 0;
};

enum class ShapeKind { kRectangle, kRoundRect, kEllipse };

// The inside of the shape in box [l, r) x [t, b), one span per row of
// [from, to), by testing pixel centres against the shape's outline.
std::vector<Span> ShapeSpans(ShapeKind kind, RECT box, int cornerWidth, int cornerHeight, LONG from, LONG to) {
  std::vector<Span> spans(static_cast<size_t>(to - from));
  double width = box.right - box.left;
  double height = box.bottom - box.top;
  for (LONG y = from; y < to; ++y) {
    double inset = 0;
    double py = y + 0.5;
    if (kind == ShapeKind::kEllipse) {
      double ry = height / 2;
      double dy = (py - (box.top + ry)) / ry;
      double t = 1 - dy * dy;
      inset = width / 2 - (t > 0 ? width / 2 * std::sqrt(t) : 0);
    } else if (kind == ShapeKind::kRoundRect) {
      double rx = std::min<double>(cornerWidth, width) / 2;
      double ry = std::min<double>(cornerHeight, height) / 2;
      double dy = 0;
      if (py < box.top + ry) {
        dy = (box.top + ry - py) / ry;
      } else if (py > box.bottom - ry) {
        dy = (py - (box.bottom - ry)) / ry;
      }
      double t = 1 - dy * dy;
      inset = rx - (t > 0 ? rx * std::sqrt(t) : 0);
    }
    Span& span = spans[static_cast<size_t>(y - from)];
    span.left = static_cast<LONG>(std::ceil(box.left + inset - 0.5));
    span.right = static_cast<LONG>(std::floor(box.right - inset - 0.5)) + 1;
    if (span.right < span.left) {
      span.right = span.left;
    }
  }
  return spans;
}

// A pixel is inside the outline when its four neighbours are in the shape;
// the rest of the shape is the outline. Spans of the rows above and below
// bound the inside of each row; the first and last rows are all outline.
Span InteriorOf(const std::vector<Span>& spans, size_t row, bool edgeRow) {
  if (edgeRow || row == 0 || row + 1 >= spans.size()) {
    return Span{};
  }
  const Span& above = spans[row - 1];
  const Span& here = spans[row];
  const Span& below = spans[row + 1];
  Span inside{std::max({here.left + 1, above.left, below.left}), std::min({here.right - 1, above.right, below.right})};
  if (inside.right < inside.left) {
    inside.right = inside.left;
  }
  return inside;
}

struct ShapePaint {
  bool outline = false;
  uint32_t outlineColor = 0;
  bool fill = false;
  uint32_t fillColor = 0;
  bool invert = false;
};

// Paints rows [first, last) of a shape whose spans start at row `from`.
void PaintSpans(DeviceContext& dc, const RECT& box, LONG from, LONG first, LONG last, const std::vector<Span>& spans,
                const ShapePaint& paint) {
  for (LONG y = first; y < last; ++y) {
    size_t row = static_cast<size_t>(y - from);
    const Span& span = spans[row];
    if (!paint.outline) {
      if (paint.fill) {
        FillSpanClipped(dc, y, span.left, span.right, paint.fillColor, paint.invert);
      }
      continue;
    }
    Span inside = InteriorOf(spans, row, y == box.top || y == box.bottom - 1);
    if (inside.right <= inside.left) {
      FillSpanClipped(dc, y, span.left, span.right, paint.outlineColor, paint.invert);
      continue;
    }
    FillSpanClipped(dc, y, span.left, inside.left, paint.outlineColor, paint.invert);
    if (paint.fill) {
      FillSpanClipped(dc, y, inside.left, inside.right, paint.fillColor, paint.invert);
    }
    FillSpanClipped(dc, y, inside.right, span.right, paint.outlineColor, paint.invert);
  }
}

BOOL DrawShape(HDC hdc, ShapeKind kind, RECT logical, int cornerWidth, int cornerHeight) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  RECT box{dc->TargetX(std::min(logical.left, logical.right)), dc->TargetY(std::min(logical.top, logical.bottom)),
           dc->TargetX(std::max(logical.left, logical.right)), dc->TargetY(std::max(logical.top, logical.bottom))};
  ShapePaint paint;
  paint.invert = dc->rop2 == R2_NOT;
  paint.outline = dc->pen != nullptr && dc->pen->style != PS_NULL;
  paint.outlineColor = paint.outline ? ColorRefToXrgb(dc->pen->color) : 0;
  paint.fill = dc->brush != nullptr && !dc->brush->hollow;
  paint.fillColor = paint.fill ? ColorRefToXrgb(dc->brush->color) : 0;
  if (!paint.outline) {
    // Without a pen the shape is one pixel smaller each way, as the
    // platform draws it.
    box.right -= 1;
    box.bottom -= 1;
  }
  if (!dc->CanDraw() || RectIsEmpty(box)) {
    return TRUE;
  }
  // Rows outside the clip are never computed, so a huge shape costs only
  // what is visible.
  RECT bounds = dc->clip.Bounds();
  LONG first = std::max(box.top, bounds.top);
  LONG last = std::min(box.bottom, bounds.bottom);
  if (first >= last) {
    return TRUE;
  }
  if (kind == ShapeKind::kRectangle && box.bottom - box.top > 2) {
    // Rectangles have the same span on every row: paint the three bands.
    RECT clipped{box.left, first, box.right, last};
    if (paint.outline) {
      FillRectClipped(*dc, RectIntersection(clipped, RECT{box.left, box.top, box.right, box.top + 1}),
                      paint.outlineColor, paint.invert);
      FillRectClipped(*dc, RectIntersection(clipped, RECT{box.left, box.bottom - 1, box.right, box.bottom}),
                      paint.outlineColor, paint.invert);
      RECT middle = RectIntersection(clipped, RECT{box.left, box.top + 1, box.right, box.bottom - 1});
      FillRectClipped(*dc, RECT{middle.left, middle.top, std::min(box.left + 1, box.right), middle.bottom},
                      paint.outlineColor, paint.invert);
      if (box.right - box.left > 1) {
        FillRectClipped(*dc, RECT{box.right - 1, middle.top, box.right, middle.bottom}, paint.outlineColor,
                        paint.invert);
      }
      if (paint.fill) {
        FillRectClipped(*dc, RECT{box.left + 1, middle.top, box.right - 1, middle.bottom}, paint.fillColor,
                        paint.invert);
      }
    } else if (paint.fill) {
      FillRectClipped(*dc, clipped, paint.fillColor, paint.invert);
    }
    return TRUE;
  }
  LONG from = std::max(box.top, first - 1);
  LONG to = std::min(box.bottom, last + 1);
  std::vector<Span> spans = ShapeSpans(kind, box, cornerWidth, cornerHeight, from, to);
  PaintSpans(*dc, box, from, first, last, spans, paint);
  return TRUE;
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return DrawShape(hdc, ShapeKind::kRectangle, RECT{left, top, right, bottom}, 0, 0);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (cornerWidth <= 0 || cornerHeight <= 0) {
    return Rectangle(hdc, left, top, right, bottom);
  }
  return DrawShape(hdc, ShapeKind::kRoundRect, RECT{left, top, right, bottom}, cornerWidth, cornerHeight);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return DrawShape(hdc, ShapeKind::kEllipse, RECT{left, top, right, bottom}, 0, 0);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  COLORREF color = 0;
  if (BrushObject* object = FindBrush(brush)) {
    if (object->hollow) {
      return 1;
    }
    color = object->color;
  } else if (!SystemColorFromBrushValue(brush, color)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  RECT target{dc->TargetX(rect->left), dc->TargetY(rect->top), dc->TargetX(rect->right), dc->TargetY(rect->bottom)};
  FillRectClipped(*dc, target, ColorRefToXrgb(color), false);
  return 1;
}

}  // namespace nubrio::platform
