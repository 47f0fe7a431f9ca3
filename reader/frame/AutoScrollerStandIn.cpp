/*
 * Attaches the scroller to a drawing surface once and detaches it again. Start ignores further
 * calls until Destroy clears the started flag, so a second call cannot swap the surface or the
 * size.
 */
#include "reader/frame/AutoScrollerStandIn.h"

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

void AutoScrollerStandIn::Start(DrawingSurface* surface, ReaderController* controller, std::int32_t width,
                                std::int32_t height, bool keepImage) {
  if (m_started) {
    return;
  }
  m_started = true;
  m_surface = surface;
  m_controller = controller;
  m_keepImage = keepImage;
  m_size = Size{width, height};
  if (m_surface != nullptr) {
    m_surface->AttachScroller(this);
  }
}

void AutoScrollerStandIn::Resize(std::int32_t width, std::int32_t height) { m_size = Size{width, height}; }

void AutoScrollerStandIn::Destroy() {
  // Another scroller may have been attached since; that one must stay.
  if (m_surface != nullptr && m_surface->GetScroller() == this) {
    m_surface->AttachScroller(nullptr);
  }
  m_surface = nullptr;
  m_controller = nullptr;
  m_started = false;
}

}  // namespace nubrio
