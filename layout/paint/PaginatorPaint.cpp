// The paginator's painting: a page slot completed (its note marks and link
// areas) and then painted through its painter inside one update of the
// surface, the focused area shown last.
#include "gui/surface/DrawingSurface.h"
#include "layout/flow/NoteMarks.h"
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
  m_surface->DrawRect(m_geometry.GetPageRect(), true);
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
  // The page is complete before it is painted: its link areas, built with
  // its note marks, or else the marks found again as the annotations stand
  // now.
  const bool built = slot->areasBuilt;
  const bool areas = m_links.BuildLinkAreas(*slot);
  if (built || !areas) {
    (void)FindNoteMarks(*slot, m_identity.GetAnnotationFile(), m_settings.markWords,
                        m_settings.defaultAlignment);
  }
  PagePainter painter(*this, *m_surface, *slot);
  const bool painted = painter.Paint();
  if (painted && areas) {
    m_links.DrawFocus(*slot, *m_surface);
  }
  EndUpdate();
  return painted;
}

}  // namespace nubrio
