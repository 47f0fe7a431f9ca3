// A saved place may carry a two-pane window (its "LTTS" section): going
// back to the place reopens the window over the view.
#include "pages/pane/TwoPaneWindow.h"
#include "gui/surface/DrawingSurface.h"
#include "reader/app/ReaderTheme.h"
#include "reader/view/DocumentView.h"
#include "reader/view/SavedPlace.h"

namespace nubrio {

bool DocumentView::RestoreSavedPane(ByteStream& stream) {
  std::uint32_t offset = 0;
  if (!FindSavedPane(stream, offset)) {
    return false;
  }
  stream.SetPosition(offset);
  static const ReaderTheme kTheme;
  m_paneWindow.reset();
  ContainerView* host = m_surface != nullptr ? static_cast<ContainerView*>(m_surface) : &m_viewPart;
  auto window = std::make_unique<TwoPaneWindow>(host, this, &kTheme, m_viewPart.GetRect(), 0);
  if (!window->RestoreState(stream)) {
    return false;
  }
  m_paneWindow = std::move(window);
  return m_paneWindow->SetWindowOpen(true);
}

}  // namespace nubrio
