/*
 * Keeps a picture's scale, shown size and offset consistent while it is zoomed and dragged.
 * Operations that change the shown size or offset finish in Clamp, which centres an axis that fits
 * and keeps a larger one covering the view. Pointer input has effect only once both the picture
 * and view sizes have been set, in either order.
 */
#include "reader/picture/PictureZoom.h"

#include <algorithm>
#include <cstdint>

namespace nubrio {

namespace {

// Results past the 32-bit range (a 1-pixel-wide picture fitted to a wide
// view) saturate instead of wrapping.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// a × b / c in 64 bits; the caller has checked c.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) { return Saturate(a * b / c); }

// One axis of the clamp: a picture wider than the view keeps the view
// covered, a narrower one is centred.
std::int32_t ClampAxis(std::int32_t offset, std::int32_t shown, std::int32_t view) {
  // With shown 500 and view 300 the offset is held between -200 and 0; with shown 100 it becomes
  // 100 whatever it was.
  if (shown > view) {
    offset = std::min(offset, 0);
    if (std::int64_t{offset} + shown < view) {
      offset = Saturate(std::int64_t{view} - shown);
    }
    return offset;
  }
  return Saturate((std::int64_t{view} - shown) / 2);
}

}  // namespace

void PictureZoom::SetPictureSize(std::int32_t width, std::int32_t height) {
  m_picture = Size{std::max(width, 0), std::max(height, 0)};
  m_hasPictureSize = true;
  m_ready = m_hasViewSize;
  // A new picture starts at 1:1 from its top-left corner, while a new view size keeps the zoom and
  // only clamps the offset.
  m_offset = Point{};
  ZoomOneToOne();
}

void PictureZoom::SetViewSize(std::int32_t width, std::int32_t height) {
  m_view = Size{std::max(width, 0), std::max(height, 0)};
  m_hasViewSize = true;
  m_ready = m_hasPictureSize;
  Clamp();
}

void PictureZoom::ZoomOneToOne() {
  m_zoom = kOneToOne;
  m_shown = m_picture;
  Clamp();
}

void PictureZoom::ZoomToFit() {
  if (m_picture.width <= 0 || m_picture.height <= 0) {
    return;
  }
  std::int32_t zx = MulDiv(m_view.width, kOneToOne, m_picture.width);
  std::int32_t zy = MulDiv(m_view.height, kOneToOne, m_picture.height);
  // The tighter axis takes the view's size directly, not through the rounded zoom. A 300×100
  // picture in a 200×200 view gets zoom 170 and size 200×66; going by the zoom, its width would be
  // 199.
  if (zx < zy) {
    m_zoom = zx;
    m_shown = Size{m_view.width, MulDiv(m_picture.height, m_view.width, m_picture.width)};
  } else {
    m_zoom = zy;
    m_shown = Size{MulDiv(m_picture.width, m_view.height, m_picture.height), m_view.height};
  }
  Clamp();
}

void PictureZoom::ZoomToWidth() {
  if (m_picture.width <= 0) {
    return;
  }
  m_shown = Size{m_view.width, MulDiv(m_picture.height, m_view.width, m_picture.width)};
  m_zoom = MulDiv(m_view.width, kOneToOne, m_picture.width);
  Clamp();
}

void PictureZoom::ZoomBy(std::int32_t factor, const Point& point) {
  const std::int32_t oldZoom = m_zoom;
  const Size oldShown = m_shown;
  // The anchor must be taken before m_shown changes, as it is the picture point now under the
  // given view point.
  Point anchor = ViewToPicture(point);
  std::int64_t zoom = (std::int64_t{m_zoom} * factor) >> 8;
  if (zoom > kMaxZoom) {
    m_zoom = oldZoom;
    m_shown = oldShown;
    return;
  }
  // The snap lets one step in and one step out meet again: 256 goes to 307, then 307 × 204 / 256
  // gives 244, which becomes 256.
  if (zoom > 207 && zoom < 304) {
    zoom = kOneToOne;
  }
  m_zoom = static_cast<std::int32_t>(zoom);
  m_shown = Size{MulDiv(m_picture.width, m_zoom, kOneToOne), MulDiv(m_picture.height, m_zoom, kOneToOne)};
  // The offset shifts by however far the anchor moved. For a picture 1000 wide at offset 0 and a
  // point at x = 100, zoom 307 shows 1199 and puts the anchor at 119, so the offset becomes -19.
  Point moved = PictureToView(anchor);
  m_offset.x = Saturate(std::int64_t{m_offset.x} + point.x - moved.x);
  m_offset.y = Saturate(std::int64_t{m_offset.y} + point.y - moved.y);
  ApplyAutoFit();
  Clamp();
}

void PictureZoom::ApplyAutoFit() {
  // Stops zoom steps from shrinking a picture below what the view can hold. At zoom 102 a 1000×500
  // picture would be 398×199 in a 500×400 view, so it returns to the fit, 500×250 at zoom 128.
  if (!IsShownSmaller() || m_shown.width > m_view.width || m_shown.height > m_view.height) {
    return;
  }
  if (m_picture.width <= m_view.width && m_picture.height <= m_view.height) {
    ZoomOneToOne();
  } else {
    ZoomToFit();
  }
}

void PictureZoom::Clamp() {
  m_offset.x = ClampAxis(m_offset.x, m_shown.width, m_view.width);
  m_offset.y = ClampAxis(m_offset.y, m_shown.height, m_view.height);
}

void PictureZoom::Drag(const Point& point) {
  if (m_ready && m_mode == PointerMode::kPan && m_hasLastPoint) {
    m_offset.x = Saturate(m_offset.x + 2 * (std::int64_t{point.x} - m_lastPoint.x));
    m_offset.y = Saturate(m_offset.y + 2 * (std::int64_t{point.y} - m_lastPoint.y));
    Clamp();
  }
  // The point is remembered even when nothing was panned, so a later drag measures from here and
  // does not jump.
  m_lastPoint = point;
  m_hasLastPoint = true;
}

void PictureZoom::PointerDown(const Point& point) {
  if (m_ready && m_mode == PointerMode::kZoomIn) {
    ZoomBy(kZoomInFactor, point);
  } else if (m_ready && m_mode == PointerMode::kZoomOut) {
    ZoomBy(kZoomOutFactor, point);
  }
  m_lastPoint = point;
  m_hasLastPoint = true;
}

// 0x1E0000 is kMaxZoom × 256, so this compares the next step's zoom with the limit before the
// shift: 6404 would give 7679 and is allowed.
bool PictureZoom::CanZoomIn() const { return ((std::int64_t{m_zoom} * kZoomInFactor) & ~std::int64_t{0xFF}) < 0x1E0000; }

bool PictureZoom::CanZoomOut() const { return m_zoom < 0 || m_zoom > kOneToOne || CanScroll(); }

bool PictureZoom::CanScroll() const { return m_shown.width > m_view.width || m_shown.height > m_view.height; }

bool PictureZoom::IsShownSmaller() const {
  return m_shown.width < m_picture.width || m_shown.height < m_picture.height;
}

Point PictureZoom::ViewToPicture(const Point& view) const {
  Point out = view;
  // An axis with shown size 0 has no scale to divide by, so its coordinate passes through
  // unchanged.
  if (m_shown.width != 0) {
    out.x = MulDiv(std::int64_t{view.x} - m_offset.x, m_picture.width, m_shown.width);
  }
  if (m_shown.height != 0) {
    out.y = MulDiv(std::int64_t{view.y} - m_offset.y, m_picture.height, m_shown.height);
  }
  return out;
}

Point PictureZoom::PictureToView(const Point& picture) const {
  Point out = picture;
  if (m_picture.width != 0) {
    out.x = Saturate(m_offset.x + std::int64_t{m_shown.width} * picture.x / m_picture.width);
  }
  if (m_picture.height != 0) {
    out.y = Saturate(m_offset.y + std::int64_t{m_shown.height} * picture.y / m_picture.height);
  }
  return out;
}

}  // namespace nubrio
