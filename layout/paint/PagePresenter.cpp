#include "layout/paint/PagePresenter.h"

#include "gui/surface/DrawingSurface.h"
#include "layout/flow/NoteMarks.h"
#include "layout/flow/Paginator.h"
#include "layout/paint/PagePainter.h"
#include "layout/paint/PageSelector.h"

namespace nubrio {

void PagePresenter::ClearPage(const PageSlot* slot) {
  DrawingSurface* surface = m_pages.GetSurface();
  if (surface == nullptr) {
    return;
  }
  const DisplaySettings& settings = m_pages.GetDisplaySettings();
  const RgbColor colour =
      slot != nullptr && !slot->background.IsNone() ? slot->background : settings.pageColor;
  surface->SetBackColor(colour);
  surface->SetForeColor(colour);
  surface->DrawRect(m_pages.Geometry().GetPageRect(), true);
}

bool PagePresenter::PaintSlot(bool /*full*/, std::uint32_t pageStart) {
  DrawingSurface* surface = m_pages.GetSurface();
  if (surface == nullptr) {
    return false;
  }
  BeginUpdate();
  PageSlot* slot = pageStart == kNoPage ? m_pages.LayOutCurrentPage() : m_pages.FindSlot(pageStart);
  if (slot == nullptr) {
    ClearPage(nullptr);
    EndUpdate();
    return false;
  }
  // The page is complete before it is painted: its link areas, built with
  // its note marks, or else the marks found again as the annotations stand
  // now.
  const bool built = slot->areasBuilt;
  const bool areas = m_pages.Links().BuildLinkAreas(*slot);
  if (built || !areas) {
    const DisplaySettings& settings = m_pages.GetDisplaySettings();
    (void)FindNoteMarks(*slot, m_pages.Identity().GetAnnotationFile(), settings.markWords,
                        settings.defaultAlignment);
  }
  PagePainter painter(m_pages, *surface, *slot);
  const bool painted = painter.Paint();
  if (painted && areas) {
    m_pages.Links().DrawFocus(*slot, *surface);
  }
  if (painted) {
    m_pages.Selection().ShowAfterPaint(*slot);
  }
  EndUpdate();
  return painted;
}

void PagePresenter::BeginUpdate() {
  DrawingSurface* surface = m_pages.GetSurface();
  if (m_updateDepth++ == 0 && surface != nullptr) {
    (void)surface->BeginUpdate(false);
  }
}

void PagePresenter::EndUpdate() {
  if (m_updateDepth == 0) {
    return;
  }
  DrawingSurface* surface = m_pages.GetSurface();
  if (--m_updateDepth == 0 && surface != nullptr) {
    surface->EndUpdate();
  }
}

}  // namespace nubrio
