#pragma once

// The platform layer's test card: one window showing every kind of drawing
// the toolkit relies on, with named probe points whose colours tell whether
// each was drawn right.

#include <functional>
#include <ostream>

#include "platform/Types.h"

namespace nubrio::tool {

class TestCard {
 public:
  // Timer ticks the card counts before it reports.
  static constexpr int kTimerTicks = 3;
  static constexpr unsigned kTimerMs = 100;

  // Registers the card's window class and opens the card over the screen;
  // probes and the timer report go to `out`, and `reported` runs after the
  // report. False when the window cannot be made.
  [[nodiscard]] bool Open(std::ostream& out, std::function<void()> reported = {});
  // Prints the extent of a word in the test face and in DejaVu Sans.
  static void PrintExtents(std::ostream& out);

 private:
  static platform::LRESULT Procedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                     platform::LPARAM lParam);
  void Paint(platform::HWND window);
  void OnTimer(platform::HWND window);
  void PrintProbes(platform::HWND window);

  std::ostream* m_out = nullptr;
  std::function<void()> m_reported;
  int m_ticks = 0;
};

}  // namespace nubrio::tool
