// Colours, lines, rectangles, shapes, scrolling.
#include <algorithm>
#include <cstdlib>

#include "gui/surface/AutoScroller.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Lines.h"
#include "platform/gdi/Shapes.h"
#include "platform/shim/DeviceServices.h"

namespace nubrio {

using namespace platform;

namespace {

// Draws lines, shapes, gradients and scrolls through GDI on the device context of the current
// update. Colour setters store a value and mark the pen or brush stale; drawing methods then call
// EnsurePen or EnsureBrush, which create the object when it is needed and fail without a device
// context. The changed area is reported through InvalidateRect. The zigzag and the gradient are
// built from DrawLine, and the mapped variants repeat an operation on the scroller's target while
// it is scrolling.
COLORREF ToColorRef(RgbColor color) { return color.value & 0xFFFFFF; }

// Rectangles in invert mode grow by one pixel on every side before
// platform version 5; read once for the whole program.
bool InvertedRectsAreExact() {
  // A failed version query counts as the old behaviour, so DrawRect then grows its inverted
  // rectangles.
  static const bool exact = [] {
    OSVERSIONINFOW info;
    return GetVersionExW(&info) && info.dwMajorVersion >= 5;
  }();
  return exact;
}

}  // namespace

void DrawingSurface::SetTextColor(RgbColor color) {
  m_textColor = color;
  if (m_currentDc != nullptr) {
    platform::SetTextColor(m_currentDc, ToColorRef(color));
  }
}

void DrawingSurface::SetForeColor(RgbColor color) {
  if (color == m_foreColor) {
    return;
  }
  m_foreColor = color;
  // The pen is only marked stale; the next EnsurePen replaces it, so several colour changes in a
  // row cost one pen.
  m_penValid = false;
}

void DrawingSurface::SetBackColor(RgbColor color) {
  if (color == m_backColor) {
    return;
  }
  m_backColor = color;
  m_brushValid = false;
  if (m_currentDc == nullptr) {
    return;
  }
  // Unlike the brush, the text background is state of the device context and is pushed at once. No
  // colour means text leaves the pixels behind it alone.
  if (color.IsNone()) {
    SetBkMode(m_currentDc, TRANSPARENT);
  } else {
    SetBkMode(m_currentDc, OPAQUE);
    SetBkColor(m_currentDc, ToColorRef(color));
  }
}

// The surface owns the holder and deletes the one it replaces. Passing the current holder again
// must not free it, hence the pointer comparison.
void DrawingSurface::SetBackgroundBitmap(GdiBitmapDc* holder) {
  if (m_pageBackBitmap != nullptr && m_pageBackBitmap != holder) {
    m_pageBackBitmap->Free();
    delete m_pageBackBitmap;
  }
  m_pageBackBitmap = holder;
}

void DrawingSurface::FillBackground(const Rect& rect) {
  if (m_pageBackBitmap != nullptr && !m_pageBackBitmap->IsEmpty()) {
    BlitBitmap(*m_pageBackBitmap, Point{rect.x, rect.y}, rect);
    return;
  }
  // Filled whole: a filled rectangle without an outline would stop a pixel
  // short of the right and bottom edges and leave the old screen there.
  RgbColor previous = m_backColor;
  // FillRect takes its brush from the back colour, so that colour is borrowed here and put back
  // afterwards.
  SetBackColor(m_pageBackColor);
  FillRect(rect);
  SetBackColor(previous);
}

// Bit 0 selects inverting, and the rectangle methods test the same stored bit. The former mode is
// returned so that a caller can restore it.
std::uint32_t DrawingSurface::SetRasterOp(std::uint32_t mode) {
  std::uint32_t old = m_rasterMode;
  m_rasterMode = mode;
  if (m_currentDc != nullptr) {
    SetROP2(m_currentDc, (mode & 1) != 0 ? R2_NOT : R2_COPYPEN);
  }
  return old;
}

void DrawingSurface::SetPixel(const Point& point, RgbColor color) {
  if (m_currentDc != nullptr) {
    platform::SetPixel(m_currentDc, point.x, point.y, ToColorRef(color));
  }
}

void DrawingSurface::DrawLine(const Point& from, const Point& to) {
  if (!EnsurePen()) {
    return;
  }
  POINT points[2] = {{from.x, from.y}, {to.x, to.y}};
  Polyline(m_currentDc, points, 2);
  // Polyline leaves out its end point: from (0,0) to (5,0) it covers x 0 to 4, and this adds 5.
  // With no fore colour the line is invisible, so the end point is left out too.
  if (!m_foreColor.IsNone()) {
    platform::SetPixel(m_currentDc, to.x, to.y, ToColorRef(m_foreColor));
  }
  Rect dirty;
  // The far edges are exclusive, hence the + 1: a line from (7,3) to (2,3) marks x 2 to 8 and y 3
  // to 4, six pixels by one.
  dirty.SetFromEdges(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                     std::max(from.y, to.y) + 1);
  InvalidateRect(&dirty);
}

void DrawingSurface::DrawMappedLine(const Point& from, const Point& to) {
  if (m_scroller != nullptr && m_scroller->IsScrolling()) {
    Rect line;
    line.SetFromEdges(from.x, from.y, to.x, to.y);
    m_scroller->MapRect(line, true);
    m_scroller->SelectTarget(true);
    DrawLine(Point{line.x, line.y}, Point{static_cast<std::int32_t>(line.Right()), static_cast<std::int32_t>(line.Bottom())});
    m_scroller->SelectTarget(false);
  }
  DrawLine(from, to);
}

void DrawingSurface::DrawRect(const Rect& rect, bool filled) {
  InvalidateRect(&rect);
  if (!EnsurePen() || !EnsureBrush()) {
    return;
  }
  const int left = rect.x;
  const int top = rect.y;
  const int right = static_cast<int>(rect.Right());
  const int bottom = static_cast<int>(rect.Bottom());
  if ((m_rasterMode & 1) != 0) {
    int grow = InvertedRectsAreExact() ? 0 : 1;
    Rectangle(m_currentDc, left - grow, top - grow, right + grow, bottom + grow);
    return;
  }
  if (filled) {
    Rectangle(m_currentDc, left, top, right, bottom);
    return;
  }
  // Rectangle would also paint the inside with the brush, so the outline is a closed polyline. Its
  // corners are inclusive: x 10 with width 5 gives right 15 and a right-hand line at 14.
  POINT points[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
  Polyline(m_currentDc, points, 5);
}

void DrawingSurface::DrawRoundRect(const Rect& rect, std::int32_t radius) {
  InvalidateRect(&rect);
  if (!EnsurePen() || !EnsureBrush()) {
    return;
  }
  const int right = static_cast<int>(rect.Right());
  const int bottom = static_cast<int>(rect.Bottom());
  if ((m_rasterMode & 1) != 0) {
    Rectangle(m_currentDc, rect.x - 1, rect.y - 1, right + 1, bottom + 1);
    return;
  }
  // RoundRect takes the full width and height of the corner ellipse, so a radius of 4 is passed as
  // 8.
  RoundRect(m_currentDc, rect.x, rect.y, right, bottom, 2 * radius, 2 * radius);
}

void DrawingSurface::DrawCircle(const Point& centre, std::int32_t radius, bool filled) {
  if (!EnsurePen() || !EnsureBrush()) {
    return;
  }
  HGDIOBJ previous = nullptr;
  if (!filled) {
    // The brush replaced here is selected again after the ellipse, so m_brush and m_brushValid
    // keep matching the device context.
    previous = SelectObject(m_currentDc, GetStockObject(NULL_BRUSH));
  }
  Ellipse(m_currentDc, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  if (previous != nullptr) {
    SelectObject(m_currentDc, previous);
  }
  Rect dirty{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
  InvalidateRect(&dirty);
}

void DrawingSurface::FillRect(const Rect& rect) {
  if (!EnsureBrush()) {
    return;
  }
  RECT area{rect.x, rect.y, static_cast<LONG>(rect.Right()), static_cast<LONG>(rect.Bottom())};
  // m_brush is null when the back colour is none; the stock null brush then paints nothing.
  platform::FillRect(m_currentDc, &area, m_brush != nullptr ? m_brush : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  InvalidateRect(&rect);
}

void DrawingSurface::DrawZigzag(const Rect& rect, bool alongX, bool startUpwards, bool alignPhase) {
  const std::int32_t length = alongX ? rect.width : rect.height;
  const std::int32_t cross = alongX ? rect.height : rect.width;
  if (cross <= 1) {
    DrawLine(Point{rect.x, rect.y},
             Point{static_cast<std::int32_t>(rect.Right()) - 1, static_cast<std::int32_t>(rect.Bottom()) - 1});
    return;
  }
  const std::int32_t height = cross - 1;
  const std::int32_t start = alongX ? rect.x : rect.y;
  // With the phase aligned, neighbouring pieces continue one saw-tooth.
  std::int32_t phase = alignPhase ? ((start % (2 * height)) + 2 * height) % (2 * height) : 0;
  bool up = startUpwards;
  if (phase >= height) {
    up = !up;
    phase -= height;
  }
  auto pointAt = [&](std::int32_t along, std::int32_t offset) {
    std::int32_t across = up ? height - offset : offset;
    return alongX ? Point{rect.x + along, rect.y + across} : Point{rect.x + across, rect.y + along};
  };
  std::int32_t along = 0;
  std::int32_t offset = phase;
  while (along < length - 1) {
    // A stroke ends at the tooth's edge or the last pixel, whichever is nearer: height 3, length 8
    // and phase 0 give steps of 3, 3 and 1.
    std::int32_t step = std::min(height - offset, length - 1 - along);
    Point from = pointAt(along, offset);
    Point to = pointAt(along + step, offset + step);
    DrawLine(from, to);
    along += step;
    offset += step;
    if (offset >= height) {
      // Offset 0 after the flip is the same point as offset height before it, so the strokes join.
      offset = 0;
      up = !up;
    }
  }
}

void DrawingSurface::DrawGradient(const Rect& rect, RgbColor first, RgbColor second, bool vertical) {
  const std::int32_t steps = vertical ? rect.height : rect.width;
  RgbColor previous = m_foreColor;
  for (std::int32_t i = 0; i < steps; ++i) {
    SetForeColor(BlendColours(second, first, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(steps)));
    if (vertical) {
      DrawLine(Point{rect.x, rect.y + i}, Point{static_cast<std::int32_t>(rect.Right()) - 1, rect.y + i});
    } else {
      DrawLine(Point{rect.x + i, rect.y}, Point{rect.x + i, static_cast<std::int32_t>(rect.Bottom()) - 1});
    }
  }
  SetForeColor(previous);
}

void DrawingSurface::Scroll(const Rect& rect, const Point& offset) {
  if (m_currentDc == nullptr) {
    return;
  }
  // The same rectangle serves as scroll area and clip, so pixels outside it stay untouched.
  RECT area{rect.x, rect.y, static_cast<LONG>(rect.Right()), static_cast<LONG>(rect.Bottom())};
  RECT uncovered{};
  if (offset.x != 0) {
    ScrollDC(m_currentDc, offset.x, 0, &area, &area, nullptr, &uncovered);
  }
  if (offset.y != 0) {
    ScrollDC(m_currentDc, 0, offset.y, &area, &area, nullptr, &uncovered);
  }
  InvalidateRect(&rect);
}

void DrawingSurface::ScrollMapped(const Rect& rect, const Point& offset) {
  if (m_scroller != nullptr && m_scroller->IsScrolling()) {
    // MapRect changes its argument, and the unmapped rectangle is still needed for the second
    // Scroll.
    Rect mapped = rect;
    m_scroller->MapRect(mapped, true);
    m_scroller->SelectTarget(true);
    Scroll(mapped, offset);
    m_scroller->SelectTarget(false);
  }
  Scroll(rect, offset);
}

}  // namespace nubrio
