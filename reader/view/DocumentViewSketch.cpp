// The sketch pages of the shown book page: the overlay that shows their
// tabs follows the page, and opens, adds and finds them.
#include <new>

#include "reader/sketch/SketchOverlay.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

// The overlay is made on the first call that finds a page range, a surface and an annotation file.
// Later calls reuse it and only change its page.
void DocumentView::UpdateSketchPage() {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const bool paged = m_content != nullptr && m_content == m_pageContent.get() && GetPageRange(start, end);
  if (m_sketch == nullptr) {
    if (!paged || m_surface == nullptr || !HasAnnotationFile()) {
      return;
    }
    m_sketch.reset(new (std::nothrow) SketchOverlay(*m_surface, *this));
    if (m_sketch == nullptr || !m_sketch->SetParent(&m_viewPart)) {
      // An overlay without a parent is dropped, so a later call can try again.
      m_sketch.reset();
      return;
    }
    Rect rest;
    (void)m_sketch->Arrange(rest, m_viewPart.GetRect());
  }
  if (paged) {
    m_sketch->SetPage(start, end, m_annotationFile.Get());
  } else {
    // Off the book page the overlay stays, but with an empty range and no file.
    m_sketch->SetPage(0, 0, nullptr);
  }
}

bool DocumentView::OpenSketch(std::uint32_t id) {
  UpdateSketchPage();
  return m_sketch != nullptr && m_sketch->OpenPage(id);
}

bool DocumentView::AddSketchPage() {
  UpdateSketchPage();
  if (m_sketch == nullptr) {
    return false;
  }
  const std::uint32_t id = m_sketch->AddPage(false);
  return id != SketchOverlay::kNoRecord && ShowAnnotation(id);
}

bool DocumentView::GoToSketch(std::uint32_t n) {
  UpdateSketchPage();
  // Tabs count from zero: with three tabs, 2 is the last accepted. A deleted tab keeps its number
  // but cannot be opened.
  if (m_sketch == nullptr || n >= m_sketch->Tabs().size() ||
      m_sketch->Tabs()[n].record == SketchOverlay::kDeletedTab) {
    return false;
  }
  return OpenSketch(m_sketch->Tabs()[n].record);
}

}  // namespace nubrio
