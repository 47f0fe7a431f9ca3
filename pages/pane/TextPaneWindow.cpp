/*
 * Sizes a pop-up to the text of its one pane and paints ground, frame and text. SetWindowOpen
 * calls ComputeRect, which measures the pane within m_bounds, so the text and the origin should be
 * set before opening.
 */
#include "pages/pane/TextPaneWindow.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

TextPaneWindow::TextPaneWindow(ContainerView* host, ShownDocument* view, const Rect& client, bool fullWindow)
    : PopupView(host, false, false), m_pane(view, false), m_bounds(client) {
  if (fullWindow) {
    m_bounds.SetUnbounded();
  }
  m_pane.SetBounds(m_bounds);
  (void)m_pane.SetParent(this);
}

TextPaneWindow::~TextPaneWindow() {
  SetOpen(false);
  m_pane.Detach();
}

void TextPaneWindow::SetOrigin(const Point& origin, bool atOrigin) {
  m_origin = origin;
  m_atOrigin = atOrigin;
}

Rect TextPaneWindow::ComputeRect() {
  m_pane.SetBounds(m_bounds);
  Size size;
  m_pane.GetSize(size);
  // An empty text still gives a window of 1 by 1.
  Rect rect{m_bounds.x, m_bounds.y, std::max(1, size.width), std::max(1, size.height)};
  if (m_atOrigin) {
    // Kept inside the bounds: a window wider than them starts at their
    // left (top) edge.
    const std::int64_t right = std::int64_t{m_bounds.x} + m_bounds.width - rect.width;
    const std::int64_t bottom = std::int64_t{m_bounds.y} + m_bounds.height - rect.height;
    // The sums are in 64 bits for bounds of extreme size. With bounds from 0 to 300 and a window
    // 100 wide, an origin of 250 becomes 200; at 400 wide the limit is -100 and the outer max
    // gives 0.
    rect.x = static_cast<std::int32_t>(std::max<std::int64_t>(m_bounds.x, std::min<std::int64_t>(m_origin.x, right)));
    rect.y = static_cast<std::int32_t>(std::max<std::int64_t>(m_bounds.y, std::min<std::int64_t>(m_origin.y, bottom)));
  }
  return rect;
}

bool TextPaneWindow::SetWindowOpen(bool open) {
  if (!open) {
    return SetOpen(false);
  }
  const Rect rect = ComputeRect();
  PlaceAt(rect, nullptr, false);
  // The pane is arranged in GetRect, the place the window holds after PlaceAt.
  Rect rest;
  (void)m_pane.Arrange(rest, GetRect());
  SetOpen(true);
  if (!IsNoFocus()) {
    m_pane.SetFocus();
  }
  return true;
}

void TextPaneWindow::Draw(const Rect* /*dirty*/) {
  DrawingSurface* surface = BeginUpdate(false);
  const Rect& rect = GetRect();
  if (surface != nullptr && !rect.IsEmpty()) {
    const RgbColor ground{kGround};
    surface->SetForeColor(RgbColor{0});
    surface->SetBackColor(ground);
    // The ground is filled first, since the pane draws over it.
    surface->DrawRect(rect, true);
    m_pane.SetBackgroundColor(ground);
    m_pane.Draw(nullptr);
  }
  EndUpdate();
}

}  // namespace nubrio
