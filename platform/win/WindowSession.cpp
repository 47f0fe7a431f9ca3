#include "platform/win/WindowSession.h"

#include "platform/TimerHost.h"
#include "platform/win/Compositor.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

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
  WindowManager::Get().Reset();
  MessageQueue::Get().Reset();
  ResetInputState();
  ResetPresented();
  InstallTimerHost(nullptr);
  InstallClock(nullptr);
}

}  // namespace nubrio::platform
