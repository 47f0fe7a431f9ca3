#pragma once

// The nested loop of a pop-up that holds the input while it is open (a
// drop-down list, a menu): key messages go to the pop-up's handler instead
// of the window with the focus, pointer messages reach the pop-up's windows
// by capture, and everything else is dispatched as usual.

#include "platform/Types.h"
#include "platform/win/Messages.h"

namespace nubrio::platform {

class PopupHandler {
 public:
  virtual ~PopupHandler() = default;
  [[nodiscard]] virtual bool Done() const = 0;
  virtual void OnKey(UINT key) = 0;
};

// Returns when the handler is done, or at WM_QUIT (posted again for the
// loop outside); false in that case.
bool RunPopupLoop(PopupHandler& handler);

}  // namespace nubrio::platform
