/*
 * Pumps messages while a pop-up is open, asking Done before each one, so nothing more is taken
 * from the queue once the handler has finished.
 */
#include "platform/ctl/PopupLoop.h"

#include "platform/win/MessageLoop.h"

namespace nubrio::platform {

bool RunPopupLoop(PopupHandler& handler) {
  MSG msg;
  while (!handler.Done()) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (msg.message == WM_KEYDOWN) {
      handler.OnKey(static_cast<UINT>(msg.wParam));
      continue;
    }
    // Dropped, so the window with the focus never sees the rest of a key press that went to the
    // handler.
    if (msg.message == WM_KEYUP || msg.message == WM_CHAR) {
      continue;
    }
    DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace nubrio::platform
