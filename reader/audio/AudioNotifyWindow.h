#pragma once

// A hidden window through which the device thread reaches the player: the
// thread only posts kAudioDeviceMessage to it, and the player does the
// rest on the user-interface thread when the message is dispatched.

#include "platform/win/Win.h"

namespace nubrio {

class WaveOutPlayer;

// Posted by the device thread when the player has news for its listener.
inline constexpr platform::UINT kAudioDeviceMessage = 0x8011;

class AudioNotifyWindow {
 public:
  explicit AudioNotifyWindow(WaveOutPlayer& player) : m_player(player) {}
  ~AudioNotifyWindow();
  AudioNotifyWindow(const AudioNotifyWindow&) = delete;
  AudioNotifyWindow& operator=(const AudioNotifyWindow&) = delete;

  // Creates the window when there is none; false without a window
  // session.
  [[nodiscard]] bool Ensure();
  [[nodiscard]] platform::HWND Handle() const { return m_window; }

 private:
  static platform::LRESULT Procedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                     platform::LPARAM lParam);

  WaveOutPlayer& m_player;
  platform::HWND m_window = nullptr;
};

}  // namespace nubrio
