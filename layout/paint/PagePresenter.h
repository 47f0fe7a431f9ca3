#pragma once

// Puts laid-out pages on the surface. A paint is one update of the surface:
// the page is completed (its link areas, built with its note marks, or else
// the marks found again as the annotations stand now), painted by a
// PagePainter, and its focused area drawn last. Whatever else draws on the
// pages or measures on the surface opens its updates here as well, so that
// nested ones share one drawing context: the first begin takes it, the last
// end gives it back. It reads what painting needs through a PaintSite.

#include <cstdint>

namespace nubrio {

class PageSlot;
class PaintSite;

class PagePresenter {
 public:
  explicit PagePresenter(PaintSite& site) : m_site(site) {}
  PagePresenter(const PagePresenter&) = delete;
  PagePresenter& operator=(const PagePresenter&) = delete;

  // Paints the laid-out page of the slot; without one (its layout failed)
  // the page rectangle is cleared. True when a page's flow was painted.
  bool PaintSlot(PageSlot* slot);

  void BeginUpdate();
  void EndUpdate();

 private:
  PaintSite& m_site;
  std::uint32_t m_updateDepth = 0;
};

}  // namespace nubrio
