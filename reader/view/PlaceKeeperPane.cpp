// A saved place may carry a two-pane window (its "LTTS" section): going
// back to the place reopens the window over the view.
#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderTheme.h"
#include "library/host/SavedPlace.h"
#include "pages/pane/TwoPaneWindow.h"
#include "reader/view/DocumentViewPart.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

bool PlaceKeeper::RestoreSavedPane(ByteStream& stream) {
  std::uint32_t offset = 0;
  if (!FindSavedPane(stream, offset)) {
    return false;
  }
  stream.SetPosition(offset);
  static const ReaderTheme kTheme;
  m_paneWindow.reset();
  DrawingSurface* surface = m_view.GetSurface();
  DocumentViewPart& part = m_view.GetViewPart();
  ContainerView* host = surface != nullptr ? static_cast<ContainerView*>(surface) : &part;
  auto window = std::make_unique<TwoPaneWindow>(host, &m_paneOwner, &kTheme, part.GetRect(), 0);
  if (!window->RestoreState(stream)) {
    return false;
  }
  m_paneWindow = std::move(window);
  return m_paneWindow->SetWindowOpen(true);
}

}  // namespace nubrio
