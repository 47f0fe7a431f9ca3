/*
 * Keeps a value and its maximum, paints them as a framed bar and turns pen positions back into
 * values. Painting runs from Draw through InnerBox and FillWidth to FillBox. A press or drag runs
 * through TakePen, which gets the value from ValueAt, stores and repaints it with SetValue, and
 * only then tells the listener. The setters may be called before Arrange, but they paint nothing
 * until it has given the bar its rectangle.
 */
#include "gui/controls/ProgressBar.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

// The darker end of a shaded gradient: each channel a quarter.
RgbColor Darkened(RgbColor color) {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  color.Get(red, green, blue);
  RgbColor dark;
  // Whole-number division: a channel of 255 becomes 63, one of 50 becomes 12.
  dark.Set(red / 4, green / 4, blue / 4);
  return dark;
}

// The full colour at the top, shading to the dark one at the bottom.
void FillBox(DrawingSurface& surface, const Rect& box, RgbColor color, bool shaded) {
  if (box.IsEmpty()) {
    return;
  }
  if (shaded) {
    surface.DrawGradient(box, color, Darkened(color), true);
    return;
  }
  surface.SetBackColor(color);
  surface.FillRect(box);
}

}  // namespace

ProgressBar::~ProgressBar() {
  ReleasePointer(0);
  Lifetime().ReleaseAll();
}

// The value is stored as given, even above the maximum; FillWidth holds it to the maximum when it
// is used.
void ProgressBar::SetValue(std::uint32_t value, std::uint32_t maximum, bool redraw) {
  if (value == m_value && maximum == m_maximum) {
    return;
  }
  m_value = value;
  m_maximum = maximum;
  if (redraw) {
    Redraw();
  }
}

std::uint32_t ProgressBar::ScaleValue(std::uint32_t scale) const {
  // This way out returns the value unclamped: 120 of 100 gives 120 on a scale of 100, but 50 on a
  // scale of 50.
  if (scale == m_maximum || m_maximum == 0) {
    return m_value;
  }
  const std::uint64_t value = std::min(m_value, m_maximum);
  return static_cast<std::uint32_t>(value * scale / m_maximum);
}

// Worked in 64 bits with the value held to the maximum: the product of a
// large value and a wide bar does not fit in 32.
std::int32_t ProgressBar::FillWidth(std::int32_t innerWidth) const {
  // An inset can leave no inner width, and a negative one would turn into a huge number in the
  // unsigned product below.
  if (innerWidth <= 0) {
    return 0;
  }
  if (m_maximum == 0) {
    return innerWidth;
  }
  const std::uint64_t value = std::min(m_value, m_maximum);
  // Rounds down: 1 of 3 in 100 pixels fills 33. The result cannot exceed innerWidth, so the cast
  // back is lossless.
  return static_cast<std::int32_t>(value * static_cast<std::uint64_t>(innerWidth) / m_maximum);
}

std::uint32_t ProgressBar::ValueAt(std::int32_t x) const {
  const std::int64_t width = m_rect.width;
  // Also keeps the division by width - 1 below from dividing by zero.
  if (width <= 1) {
    return 0;
  }
  // Dividing by width - 1 lets the last pixel reach the maximum. With the left edge at 10, a width
  // of 101 and a maximum of 200, x = 60 gives 50 * 200 / 100 = 100, and x = 500 is held to offset
  // 100, which gives 200.
  const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{x} - m_rect.x, 0, width - 1);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(offset) * m_maximum / static_cast<std::uint64_t>(width - 1));
}

void ProgressBar::SetFillColor(RgbColor color, bool redraw) {
  if (color == m_fillColor) {
    return;
  }
  m_fillColor = color;
  if (redraw) {
    Redraw();
  }
}

void ProgressBar::SetBackColor(RgbColor color, bool redraw) {
  if (color == m_backColor) {
    return;
  }
  m_backColor = color;
  if (redraw) {
    Redraw();
  }
}

void ProgressBar::SetFrameColor(RgbColor color, bool redraw) {
  if (color == m_frameColor) {
    return;
  }
  m_frameColor = color;
  if (redraw) {
    Redraw();
  }
}

void ProgressBar::SetInset(std::int32_t inset, bool redraw) {
  if (inset == m_inset) {
    return;
  }
  m_inset = inset;
  if (redraw) {
    Redraw();
  }
}

void ProgressBar::SetBackShaded(bool shaded, bool redraw) {
  if (shaded == m_backShaded) {
    return;
  }
  m_backShaded = shaded;
  if (redraw) {
    Redraw();
  }
}

void ProgressBar::SetFillShaded(bool shaded, bool redraw) {
  if (shaded == m_fillShaded) {
    return;
  }
  m_fillShaded = shaded;
  if (redraw) {
    Redraw();
  }
}

void ProgressBar::SetShown(bool shown, bool redraw) {
  if (shown == m_shown) {
    return;
  }
  m_shown = shown;
  if (redraw) {
    Redraw();
  }
}

Rect ProgressBar::InnerBox() const {
  Rect inner = m_rect;
  inner.ShrinkBy(m_inset, m_inset);
  return inner;
}

void ProgressBar::Redraw() {
  if (IsArranged()) {
    Draw(nullptr);
  }
}

void ProgressBar::Draw(const Rect* /*dirty*/) {
  if (!m_shown || m_rect.IsEmpty()) {
    return;
  }
  DrawingSurface* surface = BeginUpdate(false);
  if (surface != nullptr) {
    surface->SetForeColor(m_frameColor);
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    surface->DrawRect(m_rect, false);
    const Rect inner = InnerBox();
    if (m_backColor.IsNone()) {
      surface->FillBackground(inner);
    } else {
      FillBox(*surface, inner, m_backColor, m_backShaded);
    }
    FillBox(*surface, Rect{inner.x, inner.y, FillWidth(inner.width), inner.height}, m_fillColor, m_fillShaded);
  }
  // Called even when BeginUpdate gave no surface, so the two calls stay paired.
  EndUpdate();
}

bool ProgressBar::TakePen(std::int32_t x) {
  if (!m_interactive) {
    return false;
  }
  const std::uint32_t value = ValueAt(x);
  SetValue(value, m_maximum, true);
  // The listener comes last because it may destroy the bar: after this call no member may be
  // touched.
  if (m_listener != nullptr) {
    m_listener->OnBarValueChanged(*this, value, m_maximum);
  }
  return true;
}

bool ProgressBar::OnPointerDown(const Point& point) {
  if (!m_interactive) {
    return false;
  }
  // Held, so that a drag past either end still reaches the bar.
  CapturePointer(false);
  // The capture has to come before this call, since the bar may be gone when it returns.
  return TakePen(point.x);
}

bool ProgressBar::OnPointerMove(bool buttonDown, const Point& point) { return buttonDown && TakePen(point.x); }

bool ProgressBar::OnPointerUp(const Point& /*point*/) {
  // Released without looking at m_interactive, so a bar made passive in the middle of a drag still
  // lets go of the pointer.
  ReleasePointer(0);
  return m_interactive;
}

Rect& ProgressBar::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  // The bar takes the whole offered rectangle; what is left over is a strip of no height at its
  // bottom edge.
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

}  // namespace nubrio
