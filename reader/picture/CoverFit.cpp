/*
 * Scales an image to fit a view with its proportions kept, centres it and reports the background
 * bands around it. Either size may be set first; each setter fits again, and nothing is fitted
 * until both are known and the image is not empty.
 */
#include "reader/picture/CoverFit.h"

#include <algorithm>

namespace nubrio {

namespace {

// A larger image may not leave a gap: for shown 300 and view 200 the offset stays within -100 to
// 0. A smaller one is centred whatever the offset.
std::int32_t PlaceAxis(std::int32_t offset, std::int32_t shown, std::int32_t view) {
  if (shown > view) {
    if (offset > 0) {
      offset = 0;
    }
    if (std::int64_t{offset} + shown < view) {
      offset = view - shown;
    }
    return offset;
  }
  return (view - shown) / 2;
}

}  // namespace

void CoverFit::SetImageSize(std::int32_t width, std::int32_t height) {
  m_image = Size{std::max(width, 0), std::max(height, 0)};
  m_hasImageSize = true;
  Fit();
}

void CoverFit::SetViewSize(std::int32_t width, std::int32_t height) {
  m_view = Size{std::max(width, 0), std::max(height, 0)};
  m_hasViewSize = true;
  Fit();
}

void CoverFit::Fit() {
  m_shown = Rect{};
  m_scale = 0;
  m_fitted = m_hasImageSize && m_hasViewSize && m_image.width > 0 && m_image.height > 0;
  if (!m_fitted) {
    return;
  }
  // Scales carry 8 fraction bits, so 256 is full size. A 600 by 800 image in a 300 by 200 view
  // gives sx 128 and sy 64; the smaller wins, and the image is shown 150 by 200 at x = 75.
  const std::int64_t sx = (std::int64_t{m_view.width} << 8) / m_image.width;
  const std::int64_t sy = (std::int64_t{m_view.height} << 8) / m_image.height;
  if (sx >= sy) {
    m_scale = static_cast<std::uint32_t>(sy);
    m_shown.height = m_view.height;
    m_shown.width = static_cast<std::int32_t>(std::int64_t{m_view.height} * m_image.width / m_image.height);
  } else {
    m_scale = static_cast<std::uint32_t>(sx);
    m_shown.width = m_view.width;
    m_shown.height = static_cast<std::int32_t>(std::int64_t{m_view.width} * m_image.height / m_image.width);
  }
  m_shown.x = PlaceAxis(0, m_shown.width, m_view.width);
  m_shown.y = PlaceAxis(0, m_shown.height, m_view.height);
}

std::optional<Rect> CoverFit::GetBand(std::uint32_t band) const {
  // Unfitted, the whole view is background and no band is drawn.
  if (!m_fitted) {
    return std::nullopt;
  }
  const Rect& p = m_shown;
  const std::int64_t right = p.Right();
  const std::int64_t bottom = p.Bottom();
  // The bands above and below span the full view width, those at the sides only the image's
  // height, so they do not overlap.
  switch (band) {
    case kBandAbove:
      if (p.y >= 1) {
        return Rect{0, 0, m_view.width, p.y};
      }
      break;
    case kBandRight:
      if (right < m_view.width) {
        return Rect{static_cast<std::int32_t>(right), p.y, static_cast<std::int32_t>(m_view.width - right), p.height};
      }
      break;
    case kBandBelow:
      if (bottom < m_view.height) {
        return Rect{0, static_cast<std::int32_t>(bottom), m_view.width, static_cast<std::int32_t>(m_view.height - bottom)};
      }
      break;
    case kBandLeft:
      if (p.x >= 1) {
        return Rect{0, p.y, p.x, p.height};
      }
      break;
    default: break;
  }
  return std::nullopt;
}

// Points outside the image are not clamped: in the 600 by 800 example, view x 150 gives 300 and
// view x 0 gives -300.
Point CoverFit::ViewToImage(const Point& view) const {
  Point out;
  if (m_shown.width > 0) {
    out.x = static_cast<std::int32_t>((std::int64_t{view.x} - m_shown.x) * m_image.width / m_shown.width);
  }
  if (m_shown.height > 0) {
    out.y = static_cast<std::int32_t>((std::int64_t{view.y} - m_shown.y) * m_image.height / m_shown.height);
  }
  return out;
}

}  // namespace nubrio
