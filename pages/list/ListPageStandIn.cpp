/*
 * Paints a list page as a white box with its title at the top left and its message on the last
 * line. Arrange has to come first, because Draw fills the rectangle stored there and does nothing
 * while it is empty.
 */
#include "pages/list/ListPageStandIn.h"

#include <algorithm>

#include "core/geometry/RgbColor.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

constexpr std::int32_t kMargin = 4;

}  // namespace

ListPageStandIn::ListPageStandIn(ContentKind kind, RefPtr<TableSource> records, DrawingSurface* surface)
    : m_kind(kind), m_records(std::move(records)), m_surface(surface) {}

bool ListPageStandIn::HasRecordSetName() {
  StringSlice name;
  return m_records && m_records->GetTableName(name, false) && !name.IsEmpty();
}

Rect& ListPageStandIn::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  // The page takes the whole area, so what is left over is a strip of height 0 along its bottom
  // edge.
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

void ListPageStandIn::Draw(const Rect* /*dirty*/) {
  if (m_surface == nullptr || m_rect.IsEmpty()) {
    return;
  }
  RgbColor white;
  white.Set(255, 255, 255);
  m_surface->SetBackColor(white);
  m_surface->SetForeColor(white);
  m_surface->DrawRect(m_rect, true);
  m_surface->SetTextColor(RgbColor());
  if (!m_title.IsEmpty()) {
    m_surface->DrawText(m_title.Data(), m_title.Length(), Point{m_rect.x + kMargin, m_rect.y + kMargin});
  }
  if (!m_message.IsEmpty()) {
    // In a page 100 high at y 0, a font of ascent 12 and descent 4 puts the message at 100 - 4 -
    // 16 = 80.
    const std::int32_t line = std::max(1, m_surface->GetFontAscent() + m_surface->GetFontDescent());
    m_surface->DrawText(m_message.Data(), m_message.Length(),
                        Point{m_rect.x + kMargin, m_rect.y + m_rect.height - kMargin - line});
  }
}

}  // namespace nubrio
