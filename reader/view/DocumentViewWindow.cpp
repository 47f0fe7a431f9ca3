// The view's place among its window's views. The window's host hands out
// its active view as the reader's view, which derives from this one:
// knowing that needs the reader view's declaration, kept out of
// DocumentView.cpp so that the view's own unit does not reach back to the
// class built on it.

#include "reader/view/DocumentView.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ViewHost.h"

namespace nubrio {

bool DocumentView::IsActiveView() const {
  return m_services.host != nullptr && static_cast<const DocumentView*>(m_services.host->GetActiveView()) == this;
}

void DocumentView::RelayoutActivePage() {
  DocumentView* view = m_services.host != nullptr ? m_services.host->GetActiveView() : this;
  if (view != nullptr) {
    // The view destroys the content that asked on the way.
    view->RelayoutCurrentPage();
  }
}

PageScriptHost& DocumentView::ActiveViewScripts() {
  DocumentView* current = m_services.host != nullptr ? m_services.host->GetActiveView() : nullptr;
  return current != nullptr ? current->Scripts() : m_scripts;
}

}  // namespace nubrio
