#pragma once

// The seam between the window layer and a back end (headless or a desktop
// window): the back end feeds input, moves or waits for time, and shows
// the composed screen.

#include <cstdint>
#include <optional>
#include <string>

namespace nubrio::platform {

enum class CursorShape : uint8_t { kArrow, kWait, kNone };

class Display {
 public:
  virtual ~Display() = default;
  // Called on the user-interface thread when no message is ready: injects
  // input, moves a virtual clock, or waits (until `deadlineMs` of the
  // layer's clock at most, when given, or until Wake). False when no input
  // will ever come again; GetMessageW then answers WM_QUIT.
  [[nodiscard]] virtual bool WaitForInput(std::optional<uint64_t> deadlineMs) = 0;
  // Any thread: a message was posted, so a waiting WaitForInput returns.
  virtual void Wake() = 0;
  // The composed screen changed since it was last presented.
  virtual void Present() = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // A message box or file dialog is about to open: the answers that an
  // events script gives before its next input or wait are taken now, so
  // that they answer it even when it opens before the script is read on.
  virtual void TakePendingAnswers() {}
  // The screen fills the desktop's display, or gives it back. Only a
  // desktop window of the display's own density changes size; the screen
  // may have changed when this returns.
  virtual void SetFullScreen(bool on) { m_fullScreen = on; }
  [[nodiscard]] bool IsFullScreen() const { return m_fullScreen; }
  // Whether the screen turns as a device's does, swapping its width and
  // height between the upright and the sideways orientations.
  [[nodiscard]] virtual bool CanTurn() const { return false; }
  // Orientations as the device's display settings name them: 0, and 1, 2
  // and 4 for 90, 180 and 270 degrees. False when refused.
  [[nodiscard]] virtual bool Turn(uint32_t /*orientation*/) { return false; }
  [[nodiscard]] uint32_t Orientation() const { return m_orientation; }
  // The title of the program's window in front, for a desktop to show.
  virtual void ShowTitle(const std::u16string& /*title*/) {}

 protected:
  bool m_fullScreen = false;
  uint32_t m_orientation = 0;
};

// Through the current display, when there is one.
void SetDisplayFullScreen(bool on);

// Through the current display, when there is one.
void TakePendingAnswers();

// Null removes the display.
void InstallDisplay(Display* display);
[[nodiscard]] Display* CurrentDisplay();

}  // namespace nubrio::platform
