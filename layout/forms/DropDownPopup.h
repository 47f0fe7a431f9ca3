#pragma once

// The drop-down of a combo: a popup of the window's surface into which a
// list part's view is moved while it is open. It is modal and ends its own
// life when it closes (a choice, a cancel, a tap outside, another popup
// opening); its end gives the list back to its control.

#include "core/system/LifetimeGuard.h"
#include "gui/view/PopupView.h"

namespace nubrio {

class SelectListPart;

class DropDownPopup final : public PopupView {
 public:
  DropDownPopup(ContainerView* host, SelectListPart& list);
  ~DropDownPopup() override;

 private:
  SelectListPart& m_list;
  LifetimeGuard m_listGuard;
};

}  // namespace nubrio
