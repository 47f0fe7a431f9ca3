/*
 * Builds the popup and its forwarder as one unit, or nothing at all, and takes them down child
 * first.
 */
#include "gui/view/PopupViewHost.h"

#include <new>

namespace nubrio {

std::unique_ptr<PopupViewHost> PopupViewHost::Create(ContainerView* host, View& content) {
  std::unique_ptr<PopupViewHost> wrapper(new (std::nothrow) PopupViewHost());
  if (wrapper == nullptr) {
    return nullptr;
  }
  // The first false is deleteOnClose: the unique_ptr owns the popup, so closing must not delete it
  // as well.
  wrapper->m_popup.reset(new (std::nothrow) PopupView(host, false, false));
  wrapper->m_forwarder.reset(new (std::nothrow) PopupContentForwarder(content));
  if (wrapper->m_popup == nullptr || wrapper->m_forwarder == nullptr ||
      !wrapper->m_forwarder->SetParent(wrapper->m_popup.get())) {
    return nullptr;
  }
  return wrapper;
}

PopupViewHost::~PopupViewHost() {
  m_forwarder.reset();
  m_popup.reset();
}

}  // namespace nubrio
