// The sketch pages of the shown book page: the overlay that shows their
// tabs follows the page, and opens, adds and finds them.
#include "reader/view/SketchPages.h"

#include <new>

#include "reader/sketch/SketchOverlay.h"
#include "reader/view/AnnotationController.h"
#include "reader/view/DocumentViewPart.h"
#include "reader/view/PageContent.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

SketchPages::SketchPages(ViewSurroundings& view,
                         ShownPage& shown,
                         AnnotationController& annotations)
    : m_view(view),
      m_shown(shown),
      m_annotations(annotations) {}

SketchPages::~SketchPages() = default;

// Brings the overlay in line with the shown page, and makes it on the first call that finds a book
// page, a surface and an annotation file. The other methods that use the tabs call this first.
void SketchPages::Update() {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  SpecialContent* content = m_shown.GetCurrentContent();
  const PageContent* page = m_shown.GetPageContent();
  // The book's page content can exist while other content is shown, so it counts only when it is
  // the current content and has a range.
  const bool paged = content != nullptr && content == page && page->GetPageRange(start, end);
  if (m_overlay == nullptr) {
    DrawingSurface* surface = m_view.GetSurface();
    if (!paged || surface == nullptr || m_shown.GetAnnotationFile() == nullptr) {
      return;
    }
    DocumentViewPart& part = m_view.GetViewPart();
    m_overlay.reset(new (std::nothrow) SketchOverlay(*surface, m_view, m_shown, m_annotations));
    if (m_overlay == nullptr || !m_overlay->SetParent(&part)) {
      // An overlay that could not join the view is dropped, so a later Update starts afresh.
      m_overlay.reset();
      return;
    }
    Rect rest;
    (void)m_overlay->Arrange(rest, part.GetRect());
  }
  if (paged) {
    m_overlay->SetPage(start, end, m_shown.GetAnnotationFile());
  } else {
    // Off the book's pages the overlay is kept but given an empty range and no file.
    m_overlay->SetPage(0, 0, nullptr);
  }
}

bool SketchPages::Open(std::uint32_t id) {
  Update();
  return m_overlay != nullptr && m_overlay->OpenPage(id);
}

bool SketchPages::Add() {
  Update();
  if (m_overlay == nullptr) {
    return false;
  }
  const std::uint32_t id = m_overlay->AddPage(false);
  return id != SketchOverlay::kNoRecord && m_annotations.Show(id);
}

// n counts tabs from 0, deleted ones included: these keep their number but cannot be opened.
// Update runs before the test so that n is checked against the current page's tabs.
bool SketchPages::GoTo(std::uint32_t n) {
  Update();
  if (m_overlay == nullptr || n >= m_overlay->Tabs().size() ||
      m_overlay->Tabs()[n].record == SketchOverlay::kDeletedTab) {
    return false;
  }
  // Open runs Update again, but the record was already passed by value.
  return Open(m_overlay->Tabs()[n].record);
}

void SketchPages::Reset(bool clearFile) {
  if (m_overlay != nullptr) {
    (void)m_overlay->Reset(clearFile);
  }
}

}  // namespace nubrio
