// The paginator's painting: a page slot painted through its painter inside
// one update of the surface, then its link areas built and the focused one
// shown.
#include "gui/surface/DrawingSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/paint/PagePainter.h"

namespace nubrio {

void Paginator::ClearPage(const PageSlot* slot) {
  if (m_surface == nullptr) {
    return;
  }
  const RgbColor colour = slot != nullptr && !slot->background.IsNone() ? slot->background : m_settings.pageColor;
  m_surface->SetBackColor(colour);
  m_surface->SetForeColor(colour);
  m_surface->DrawRect(m_pageRect, true);
}

bool Paginator::PaintSlot(bool /*full*/, std::uint32_t pageStart) {
  if (m_surface == nullptr) {
    return false;
  }
  BeginUpdate();
  PageSlot* slot = pageStart == kNoPage ? LayOutCurrentPage() : FindSlot(pageStart);
  if (slot == nullptr) {
    ClearPage(nullptr);
    EndUpdate();
    return false;
  }
  PagePainter painter(*this, *m_surface, *slot);
  const bool painted = painter.Paint();
  if (painted && BuildLinkAreas(*slot)) {
    const PageRecord* record = m_pages.FindByStart(slot->start);
    std::uint32_t focused = record != nullptr ? record->focusedLink : kNoPage;
    if (focused != kNoPage && focused >= slot->areas.Count()) {
      focused = slot->areas.Count() == 0 ? kNoPage : slot->areas.Count() - 1;
    }
    if (focused != kNoPage && !slot->areas.At(focused).object) {
      slot->areas.At(focused).Draw(*m_surface);
    }
  }
  EndUpdate();
  return painted;
}

}  // namespace nubrio
