/*
 * Holds the back end that the window layer talks to as an unowned atomic pointer; the forwarding
 * helpers do nothing while none is installed.
 */
#include "platform/win/Display.h"

#include <atomic>

namespace nubrio::platform {

namespace {

std::atomic<Display*> g_display{nullptr};

}  // namespace

void InstallDisplay(Display* display) { g_display.store(display); }

Display* CurrentDisplay() { return g_display.load(); }

void SetDisplayFullScreen(bool on) {
  if (Display* display = CurrentDisplay()) {
    display->SetFullScreen(on);
  }
}

void TakePendingAnswers() {
  if (Display* display = CurrentDisplay()) {
    display->TakePendingAnswers();
  }
}

}  // namespace nubrio::platform
