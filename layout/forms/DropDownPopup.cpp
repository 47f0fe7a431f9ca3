#include "layout/forms/DropDownPopup.h"

#include "layout/forms/SelectListPart.h"

namespace nubrio {

DropDownPopup::DropDownPopup(ContainerView* host, SelectListPart& list)
    : PopupView(host, true, false), m_list(list) {
  m_listGuard.Attach(&list.GetView()->Lifetime());
  (void)list.GetView()->SetParent(this);
}

DropDownPopup::~DropDownPopup() {
  // A list part that went first took its view with it.
  if (m_listGuard.IsAlive()) {
    m_listGuard.Detach();
    m_list.GetView()->Detach();
    m_list.OnDropDownGone();
  }
}

}  // namespace nubrio
