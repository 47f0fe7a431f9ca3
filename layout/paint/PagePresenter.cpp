/*
 * Wraps the painting of a slot in one counted update, which nested users share: the surface is
 * told of the first begin and the last end alone. Inside it the slot is completed, painted, then
 * given its focus and selection, both of which need a painter that succeeded.
 */
#include "layout/paint/PagePresenter.h"

#include "gui/surface/DrawingSurface.h"
#include "layout/flow/DisplaySettings.h"
#include "layout/flow/NoteMarks.h"
#include "layout/flow/PageGeometry.h"
#include "layout/paint/PagePainter.h"
#include "layout/paint/PaintSite.h"

namespace nubrio {

bool PagePresenter::PaintSlot(PageSlot* slot) {
  DrawingSurface* surface = m_site.GetSurface();
  if (surface == nullptr) {
    return false;
  }
  BeginUpdate();
  if (slot == nullptr) {
    PagePainter::ClearPage(*surface, m_site.Geometry().GetPageRect(), m_site.GetDisplaySettings().pageColor);
    EndUpdate();
    return false;
  }
  // The page is complete before it is painted: its link areas, built with
  // its note marks, or else the marks found again as the annotations stand
  // now.
  const bool built = slot->areasBuilt;
  const bool areas = m_site.BuildLinkAreas(*slot);
  // The flag was read before the build, so true means areas from before this paint, whose marks
  // may be stale.
  if (built || !areas) {
    const DisplaySettings& settings = m_site.GetDisplaySettings();
    (void)FindNoteMarks(*slot, m_site.GetAnnotationFile(), settings.markWords, settings.defaultAlignment);
  }
  PagePainter painter(m_site, *surface, *slot);
  const bool painted = painter.Paint();
  if (painted && areas) {
    m_site.DrawFocus(*slot, *surface);
  }
  if (painted) {
    m_site.ShowAfterPaint(*slot);
  }
  EndUpdate();
  return painted;
}

void PagePresenter::BeginUpdate() {
  DrawingSurface* surface = m_site.GetSurface();
  // Depth is counted even without a surface, so begins and ends still pair up.
  if (m_updateDepth++ == 0 && surface != nullptr) {
    (void)surface->BeginUpdate(false);
  }
}

void PagePresenter::EndUpdate() {
  // An end without a begin is ignored; the unsigned depth would wrap around.
  if (m_updateDepth == 0) {
    return;
  }
  DrawingSurface* surface = m_site.GetSurface();
  if (--m_updateDepth == 0 && surface != nullptr) {
    surface->EndUpdate();
  }
}

}  // namespace nubrio
