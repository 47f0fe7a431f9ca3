#pragma once

// Puts the paginator's pages on its surface. A paint is one update of the
// surface: the page is laid out when it is not, completed (its link areas,
// built with its note marks, or else the marks found again as the
// annotations stand now), painted by a PagePainter, and its focused area
// drawn last. Whatever else draws on the pages or measures on the surface
// opens its updates here as well, so that nested ones share one drawing
// context: the first begin takes it, the last end gives it back.

#include <cstdint>

namespace nubrio {

class PageSlot;
class Paginator;

class PagePresenter {
 public:
  explicit PagePresenter(Paginator& pages) : m_pages(pages) {}
  PagePresenter(const PagePresenter&) = delete;
  PagePresenter& operator=(const PagePresenter&) = delete;

  // Page start kNoPage is the current page. True when a page's flow was
  // painted.
  bool PaintSlot(bool full, std::uint32_t pageStart);
  // Fills the page rectangle with the slot's background, the settings'
  // page colour without one.
  void ClearPage(const PageSlot* slot);

  void BeginUpdate();
  void EndUpdate();

 private:
  Paginator& m_pages;
  std::uint32_t m_updateDepth = 0;
};

}  // namespace nubrio
