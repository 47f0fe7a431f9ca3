/*
 * Draws a bar with the reading position in a document, ticks for marks and the page number, and
 * turns taps on it into calls to its host. Document length, position, marks, colours and fonts are
 * asked of the host each time they are needed. GetGeometry turns them into one set of measures
 * that painting and hit testing share, so a tap lands on what was drawn. A press is merely
 * recorded and shown; the release acts on it. Calls to the host may end the bar's life, which is
 * why lifetime guards surround them.
 */
#include "gui/controls/PositionBar.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

// Its measured width is reserved for the page number, so the track does not change length as the
// number grows.
constexpr char16_t kFieldSample[] = u"0000000";
constexpr RgbColor kReadTick{224 | (224 << 8) | (224 << 16)};
constexpr RgbColor kUnreadTick{128 | (128 << 8) | (255 << 16)};

RgbColor Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  RgbColor color;
  color.Set(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue));
  return color;
}

void HorizontalLine(DrawingSurface& surface, std::int32_t from, std::int32_t to, std::int32_t y, RgbColor color) {
  // Callers clip their spans by moving the ends, so an empty span arrives here as from > to.
  if (from > to) {
    return;
  }
  surface.SetForeColor(color);
  surface.DrawLine(Point{from, y}, Point{to, y});
}

}  // namespace

// The margin serves twice: it is the room beside the track when there are marks, and the reach
// within which a tap hits a mark. A thickness of 9 gives 11.
PositionBar::PositionBar(PositionBarHost& host)
    : m_host(host),
      m_thickness(host.GetMetric(PositionBarHost::kTrackThicknessMetric)),
      m_barHeight(host.GetMetric(PositionBarHost::kBarHeightMetric)),
      m_markerHalfWidth(host.GetMetric(PositionBarHost::kMarkerMetric)),
      m_margin(m_thickness + 2) {}

PositionBar::~PositionBar() {
  ReleasePointer(0);
  Lifetime().ReleaseAll();
}

// Marks the host cannot give, or of a kind outside 1 to kLastMarkKind, are ignored. PaintTicks and
// Tap apply the same test, and the three must stay alike.
bool PositionBar::HasMarks() {
  const std::uint32_t count = m_host.GetMarkCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t kind = 0;
    std::uint32_t position = 0;
    if (m_host.GetMark(i, kind, position) && kind >= 1 && kind <= kLastMarkKind) {
      return true;
    }
  }
  return false;
}

// The width is measured once per font; a negative value means not measured yet. If measuring
// fails, the last known width is used, or 0 if there is none, and the next call tries again.
std::int32_t PositionBar::FieldWidth() {
  const FontDescriptor font = m_host.GetBarFont();
  if (m_fieldWidth >= 0 && font == m_fieldFont) {
    return m_fieldWidth;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    Size size;
    surface->SetFont(font);
    if (surface->MeasureText(kFieldSample, 7, size)) {
      m_fieldWidth = size.width;
      m_fieldFont = font;
    }
  }
  // Called even when BeginUpdate gave no surface; Draw keeps to the same pairing.
  EndUpdate();
  return std::max(m_fieldWidth, 0);
}

PositionBar::Geometry PositionBar::GetGeometry() {
  Geometry geometry;
  const std::uint32_t length = m_host.GetDocumentLength();
  if (length == 0) {
    return geometry;
  }
  geometry.valid = true;
  geometry.shift = length > kScaleLimit ? kScaleShift : 0;
  geometry.scaled = length >> geometry.shift;
  geometry.hasMarks = HasMarks();
  geometry.fieldWidth = FieldWidth();
  // Marks need the wider margin, since their ticks and the marker can reach the ends of the track.
  const std::int64_t inset = geometry.hasMarks ? m_margin : kPlainInset;
  geometry.trackLeft = static_cast<std::int32_t>(m_rect.x + inset);
  // A bar of 240 with a margin of 11 and a number field of 50 leaves 240 - 22 - 50 = 168. Too
  // little room ends at -1, and users of the geometry take a width below 1 as no track.
  geometry.trackWidth = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{m_rect.width} - 2 * inset - geometry.fieldWidth, -1, 0x7FFFFFFF));
  return geometry;
}

// With no shift, position 500 of 1000 on a track of 168 gives 84. Positions past the end of the
// document stop at the track's width, and the product is taken in 64 bits so that it cannot
// overflow.
std::int32_t PositionBar::OffsetOf(std::uint32_t position, const Geometry& geometry) const {
  if (geometry.scaled == 0 || geometry.trackWidth < 1) {
    return 0;
  }
  const std::uint64_t offset =
      std::uint64_t{position >> geometry.shift} * static_cast<std::uint64_t>(geometry.trackWidth) / geometry.scaled;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(offset, static_cast<std::uint64_t>(geometry.trackWidth)));
}

// The inverse of OffsetOf, rounded down, so going there and back can lose a little: position 501
// of 1000 on a track of 168 is drawn at 84, and 84 leads back to 500.
std::uint32_t PositionBar::PositionAt(std::int32_t x, const Geometry& geometry) const {
  if (geometry.trackWidth < 1) {
    return 0;
  }
  const std::int64_t along = std::clamp<std::int64_t>(std::int64_t{x} - geometry.trackLeft, 0, geometry.trackWidth);
  const std::uint64_t scaled =
      static_cast<std::uint64_t>(along) * geometry.scaled / static_cast<std::uint64_t>(geometry.trackWidth);
  // Undoing the shift can exceed 32 bits, so the result is held at the largest position.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled << geometry.shift, 0xFFFFFFFFu));
}

std::int32_t PositionBar::LineY(std::int32_t line) const { return m_rect.y + (m_barHeight - m_thickness) / 2 + line; }

void PositionBar::Draw(const Rect* /*dirty*/) {
  const Geometry geometry = GetGeometry();
  if (!geometry.valid || m_rect.width < geometry.fieldWidth || m_rect.IsEmpty()) {
    return;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    Paint(*surface, geometry);
  }
  EndUpdate();
}

// Later parts cover earlier ones, so ticks lie over the marker and the tap feedback over both. The
// number is drawn even when there is no room for a track.
void PositionBar::Paint(DrawingSurface& surface, const Geometry& geometry) {
  surface.SetBackColor(m_host.GetBackColor());
  surface.FillRect(m_rect);
  if (geometry.trackWidth >= 1) {
    const std::int32_t marker = geometry.trackLeft + OffsetOf(m_host.GetPosition(), geometry);
    PaintTrack(surface, geometry, marker);
    if (geometry.hasMarks) {
      PaintMarker(surface, marker);
      PaintTicks(surface, geometry);
    }
    if (m_tapPending) {
      surface.SetBackColor(m_host.GetTextColor());
      surface.FillRect(Rect{m_tap.x - kTapFeedbackWidth / 2, LineY(1), kTapFeedbackWidth, std::max(m_thickness - 1, 1)});
    }
  }
  if (geometry.fieldWidth > 2) {
    PaintNumber(surface);
  }
}

// Line by line, lighter towards the top: the part left of split in blue,
// the rest in grey, the first and last lines a pixel shorter at each end.
void PositionBar::PaintTrack(DrawingSurface& surface, const Geometry& geometry, std::int32_t split) {
  const std::int32_t right = geometry.trackLeft + geometry.trackWidth - 1;
  for (std::int32_t line = 1; line < m_thickness; ++line) {
    const double t = 1.0 - static_cast<double>(line) / m_barHeight;
    const auto blue = static_cast<std::int32_t>(t * 192 + 31);
    const auto grey = static_cast<std::int32_t>(t * 64 + 191);
    const std::int32_t inset = line == 1 || line == m_thickness - 1 ? 1 : 0;
    const std::int32_t from = geometry.trackLeft + inset;
    const std::int32_t to = right - inset;
    // Both spans are clipped to the line. With the split at either end one of them is empty and
    // HorizontalLine skips it.
    HorizontalLine(surface, from, std::min(split - 1, to), LineY(line), Rgb(blue, blue, 255));
    HorizontalLine(surface, std::max(split, from), to, LineY(line), Rgb(grey, grey, grey));
  }
}

// A red block with grey edges, the same above and below its middle.
void PositionBar::PaintMarker(DrawingSurface& surface, std::int32_t x) {
  const std::int32_t half = std::max(m_markerHalfWidth, 1);
  for (std::int32_t line = 1; line < m_thickness; ++line) {
    const double t = 1.0 - static_cast<double>(line) / m_barHeight;
    const auto shade = static_cast<std::int32_t>(t * 192 + 31);
    const auto grey = static_cast<std::int32_t>(t * 64 + 191);
    const std::int32_t inset = line == 1 || line == m_thickness - 1 ? 1 : 0;
    // The red line is laid over the grey one and is a pixel shorter at each end, which leaves the
    // edges. With x 50, half 3 and no inset, grey runs from 47 to 53 and red from 48 to 52.
    HorizontalLine(surface, x - half + inset, x + half - inset, LineY(line), Rgb(grey, grey, grey));
    HorizontalLine(surface, x - half + 1 + inset, x + half - 1 - inset, LineY(line), Rgb(255, shade, shade));
  }
}

void PositionBar::PaintTicks(DrawingSurface& surface, const Geometry& geometry) {
  const std::uint32_t position = m_host.GetPosition();
  const std::uint32_t count = m_host.GetMarkCount();
  bool past = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t kind = 0;
    std::uint32_t at = 0;
    if (!m_host.GetMark(i, kind, at) || kind < 1 || kind > kLastMarkKind) {
      continue;
    }
    // Once one mark lies after the position, those that follow count as unread too, so this
    // expects marks in ascending order. A mark exactly at the position counts as read.
    past = past || at > position;
    const std::int32_t x = geometry.trackLeft + OffsetOf(at, geometry);
    surface.SetForeColor(past ? kUnreadTick : kReadTick);
    surface.DrawLine(Point{x, LineY(1)}, Point{x, LineY(m_thickness - 1)});
  }
}

void PositionBar::PaintNumber(DrawingSurface& surface) {
  const std::u16string number = [&] {
    std::string digits = (m_host.IsPageNumberEstimated() ? "~" : "") + std::to_string(m_host.GetPageNumber());
    // The text holds just digits and perhaps a tilde or minus sign, all ASCII, so widening byte by
    // byte is a full conversion.
    return std::u16string(digits.begin(), digits.end());
  }();
  surface.SetFont(m_host.GetBarFont());
  Size size;
  (void)surface.MeasureText(number.data(), static_cast<std::uint32_t>(number.size()), size);
  surface.SetBackColor(RgbColor{RgbColor::kNone});
  surface.SetTextColor(m_host.GetTextColor());
  // Set against the right end, with its foot on the lower edge of the bar.
  surface.DrawText(number.data(), static_cast<std::uint32_t>(number.size()),
                   Point{static_cast<std::int32_t>(m_rect.Right()) - kFieldRightInset - size.width,
                         m_rect.y + m_barHeight - size.height});
}

// Without a document the press is not taken. Otherwise the pointer is captured so that the release
// comes here, and the redraw shows the feedback.
bool PositionBar::OnPointerDown(const Point& point) {
  if (m_host.GetDocumentLength() == 0) {
    return false;
  }
  m_tap = point;
  m_tapPending = true;
  CapturePointer(false);
  Draw(nullptr);
  return true;
}

// The place of the release is ignored; the tap counts where the pointer went down.
bool PositionBar::OnPointerUp(const Point& /*point*/) {
  if (!m_tapPending) {
    return false;
  }
  // Cleared before drawing, so that the feedback disappears.
  m_tapPending = false;
  ReleasePointer(0);
  LifetimeGuard guard(&Lifetime());
  Draw(nullptr);
  // Drawing and AcceptTap may both destroy the bar, so the guard is asked after each before a
  // member is used again.
  if (guard.IsAlive() && m_host.AcceptTap() && guard.IsAlive()) {
    Tap(m_tap.x);
  }
  return true;
}

// The page number sends the command; otherwise a mark within the margin of
// the tap opens, the ends beside the track go to the owner, and the track
// moves the reading position.
void PositionBar::Tap(std::int32_t x) {
  const Geometry geometry = GetGeometry();
  if (!geometry.valid || geometry.trackWidth < 1) {
    return;
  }
  // With a width of 240 and a field of 50, offsets above 190 hit the number.
  if (std::int64_t{x} - m_rect.x > std::int64_t{m_rect.width} - geometry.fieldWidth) {
    m_host.SendCommand(PositionBarHost::kPageNumberCommand);
    return;
  }
  if (geometry.hasMarks) {
    const std::int64_t along = std::int64_t{x} - geometry.trackLeft;
    const std::uint32_t count = m_host.GetMarkCount();
    // Where marks lie close together, the first in the host's order wins.
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t kind = 0;
      std::uint32_t at = 0;
      if (m_host.GetMark(i, kind, at) && kind >= 1 && kind <= kLastMarkKind &&
          std::abs(OffsetOf(at, geometry) - along) <= m_margin) {
        LifetimeGuard guard(&Lifetime());
        m_host.OpenMark(i);
        // Opening a mark may destroy the bar, and then it must not draw.
        if (guard.IsAlive()) {
          Draw(nullptr);
        }
        return;
      }
    }
    // The ends react only when there are marks. Without them a tap beside the track falls through
    // to the last test and does nothing.
    if (x < geometry.trackLeft) {
      m_host.TapBeforeTrack();
      return;
    }
    if (std::int64_t{x} >= std::int64_t{geometry.trackLeft} + geometry.trackWidth) {
      m_host.TapAfterTrack();
      return;
    }
  }
  if (x >= geometry.trackLeft && std::int64_t{x} < std::int64_t{geometry.trackLeft} + geometry.trackWidth) {
    m_host.MoveTo(PositionAt(x, geometry));
  }
}

// Takes all the room offered and hands back an empty strip at its lower edge: from y 300 and
// height 20 the rest is y 320, height 0.
Rect& PositionBar::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

}  // namespace nubrio
