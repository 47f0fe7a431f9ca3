#include "platform/win/WindowSession.h"

#include "platform/TimerHost.h"
#include "platform/win/Compositor.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowLifetime.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// A window whose destruction leaves it on the stack is retired as it
// stands, so that the loop ends.
void DestroyTopLevels() {
  WindowManager& manager = WindowManager::Get();
  while (!manager.TopLevels().empty()) {
    Window* last = manager.TopLevels().back();
    DestroyWindow(last);
    if (!manager.TopLevels().empty() && manager.TopLevels().back() == last) {
      manager.Retire(last);
    }
  }
}

}  // namespace

void BeginWindowSession(Display* display, Clock* clock) {
  InstallClock(clock);
  InstallDisplay(display);
  InstallTimerHost(&MessageQueue::Get());
}

void EndWindowSession() {
  // The display goes first, so tearing the windows down never calls into
  // a back end that is being destroyed.
  InstallDisplay(nullptr);
  ResetInstanceLink();
  DestroyTopLevels();
  WindowManager::Get().Reset();
  MessageQueue::Get().Reset();
  ResetInputState();
  ResetPresented();
  InstallTimerHost(nullptr);
  InstallClock(nullptr);
}

}  // namespace nubrio::platform
