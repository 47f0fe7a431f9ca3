/*
 * Paints a centred horizontal line with a darker one beside it, in the colours held at the time of
 * drawing; the constructor supplies greys that stand until SetColour replaces both.
 */
#include "layout/flow/HorizontalRule.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

HorizontalRule::HorizontalRule() {
  m_light.Set(128, 128, 128);
  m_shadow.Set(64, 64, 64);
}

void HorizontalRule::SetColour(RgbColor color) {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  color.Get(red, green, blue);
  m_light.Set(red, green, blue);
  m_shadow.Set(red >> 1, green >> 1, blue >> 1);
}

bool HorizontalRule::GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) {
  size = {kNaturalWidth, kNaturalHeight};
  widthKnown = true;
  heightKnown = false;
  return true;
}

void HorizontalRule::GetLine(const Rect& rect, Point& from, Point& to) const {
  const std::int32_t length = StyleLength::Resolve(m_length, 0, rect.width);
  // A length beyond the rectangle is cut to its width, which keeps the inset from going negative.
  // For a width of 200 and a length of 190 the inset is 5, so the line runs from x + 5 to x + 195.
  const std::int32_t inset = (rect.width - std::min(length, rect.width)) / 2;
  const std::int32_t y = rect.GetCenterY();
  from = {rect.x + inset, y};
  to = {rect.x + rect.width - inset, y};
}

bool HorizontalRule::Draw(DrawingSurface& surface, const Rect& rect, const Rect* /*clip*/) {
  Point from;
  Point to;
  GetLine(rect, from, to);
  surface.SetForeColor(m_light);
  surface.DrawLine(from, to);
  surface.SetForeColor(m_shadow);
  surface.DrawLine({from.x + 1, from.y + 1}, {to.x + 1, to.y + 1});
  return true;
}

}  // namespace nubrio
