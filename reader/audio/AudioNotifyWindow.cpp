/*
 * Brings news from the device thread to the player on the thread that owns a hidden window. Ensure
 * creates the window and stores the player's address in it, and Procedure takes that address out
 * again when the posted message arrives.
 */
#include "reader/audio/AudioNotifyWindow.h"

#include "reader/audio/WaveOutPlayer.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr const char16_t* kClassName = u"nubrioAudioNotify";

}  // namespace

AudioNotifyWindow::~AudioNotifyWindow() {
  if (m_window != nullptr && IsWindow(m_window)) {
    DestroyWindow(m_window);
  }
}

bool AudioNotifyWindow::Ensure() {
  // A handle alone is not enough, since the window may have been destroyed meanwhile; then a new
  // one is made.
  if (m_window != nullptr && IsWindow(m_window)) {
    return true;
  }
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &Procedure;
  windowClass.lpszClassName = kClassName;
  // Ending a window session forgets the classes: register it whenever it
  // is missing.
  (void)RegisterClassW(&windowClass);
  m_window = CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (m_window == nullptr) {
    return false;
  }
  // Procedure is static and finds the player only through this value. Messages sent during
  // creation come earlier and find null.
  SetWindowLongW(m_window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&m_player));
  return true;
}

LRESULT AudioNotifyWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAudioDeviceMessage) {
    if (auto* player = reinterpret_cast<WaveOutPlayer*>(GetWindowLongW(window, GWL_USERDATA))) {
      player->OnDeviceMessage();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace nubrio
