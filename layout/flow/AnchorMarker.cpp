/*
 * Paints nothing when drawn but passes its name to the owner, if there is one, and reports an
 * empty size.
 */
#include "layout/flow/AnchorMarker.h"

namespace nubrio {

bool AnchorMarker::Draw(DrawingSurface& /*surface*/, const Rect& /*rect*/, const Rect* /*clip*/) {
  if (m_owner != nullptr) {
    m_owner->OnAnchorDrawn(m_name);
  }
  return true;
}

bool AnchorMarker::GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) {
  size = {0, 0};
  widthKnown = false;
  heightKnown = false;
  return true;
}

}  // namespace nubrio
