/*
 * Fills the panel's box with the settings' background colour, then lets the container base draw
 * over it. Arrange has to run before Draw, which works from the rectangle stored there.
 */
#include "library/PagePanel.h"

#include "gui/surface/DrawingSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/view/PageViewOwner.h"
#include "library/ReaderSettings.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

PagePanel::PagePanel(PageViewOwner& owner, const ReaderSettings* settings)
    : m_owner(owner), m_settings(settings), m_pageView(owner) {
  (void)m_pageView.SetParent(this);
}

// The page view is a member and is destroyed before the ContainerView base, so it is detached
// while both are still whole.
PagePanel::~PagePanel() { m_pageView.Detach(); }

std::vector<Rect> PagePanel::GetTextRects() const {
  std::vector<Rect> rects;
  Paginator* paginator = m_owner.GetPaginator();
  if (paginator == nullptr || !m_owner.HasDocument()) {
    return rects;
  }
  for (std::uint32_t column = 0; column < paginator->Geometry().GetColumnCount(); ++column) {
    rects.push_back(paginator->Geometry().GetColumnRect(column));
  }
  return rects;
}

void PagePanel::Draw(const Rect* dirty) {
  Rect box = m_rect;
  // A dirty rectangle that misses the panel gives an empty box: the fill is skipped, but the base
  // class still gets its Draw call.
  if (dirty != nullptr && !dirty->Intersect(m_rect, box)) {
    box = Rect{};
  }
  if (!box.IsEmpty()) {
    // Outside a paint cycle too: the update brackets give the surface a
    // device to draw on.
    if (DrawingSurface* surface = BeginUpdate(false)) {
      RgbColor background;
      background.value = m_settings != nullptr ? m_settings->GetColor45() : kWhite;
      surface->SetForeColor(background);
      surface->SetBackColor(background);
      surface->DrawRect(box, true);
    }
    EndUpdate();
  }
  // The base class draws last, so that the fill cannot cover what it draws.
  ContainerView::Draw(dirty);
}

Rect& PagePanel::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  Rect rest;
  (void)m_pageView.Arrange(rest, available);
  SetArranged(true);
  out = Rect{};
  return out;
}

}  // namespace nubrio
