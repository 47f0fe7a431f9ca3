#pragma once

// A session of the window layer on one back end.

#include "platform/win/Clock.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

// Installs the display, its clock, and the message queue as the timer host
// behind SetTimer and KillTimer.
void BeginWindowSession(Display* display, Clock* clock);
// Destroys every window, forgets every class, empties the queue and
// uninstalls what BeginWindowSession installed.
void EndWindowSession();

}  // namespace nubrio::platform
