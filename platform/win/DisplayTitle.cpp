/*
 * Climbs from the active window through its owners to a top-level window without one and shows its
 * text; without a window, nothing is sent.
 */
#include "platform/win/DisplayTitle.h"

#include "platform/win/Display.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

void RefreshDisplayTitle() {
  Display* display = CurrentDisplay();
  Window* window = WindowManager::TopLevelOf(WindowManager::Get().active);
  if (display == nullptr || window == nullptr) {
    return;
  }
  while (window->owner != nullptr) {
    window = WindowManager::TopLevelOf(window->owner);
  }
  display->ShowTitle(window->text);
}

}  // namespace nubrio::platform
