#pragma once

// The notice the reader shows while it is busy, or for a moment after a
// change ("The word has been deleted"): a text in a pane at the middle of
// the reading area that a tap does not close and that takes no focus. A
// flash closes it again after its time on the window's timer list; the
// page stays usable meanwhile.

#include <cstdint>
#include <memory>
#include <ostream>

#include "core/geometry/Rect.h"
#include "core/system/LifetimeGuard.h"
#include "core/text/StringSlice.h"
#include "core/time/TimerList.h"

namespace nubrio {

class ContainerView;
class ShownDocument;
class ResultPopupWindow;

class WaitNotice final : public TimerListener {
 public:
  WaitNotice();
  ~WaitNotice() override;
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

  // Replaces the notice shown; false when it could not be opened.
  bool Show(ContainerView* host, ShownDocument* view, const Rect& client, const StringSlice& text);
  // Shown, then closed after the milliseconds; without a timer list it
  // closes at once.
  bool Flash(ContainerView* host, ShownDocument* view, const Rect& client, const StringSlice& text,
             TimerList* timers, std::uint32_t milliseconds);
  void Close();
  [[nodiscard]] bool IsShown() const;
  // "popup notice "TEXT"" while one is shown.
  void Describe(std::ostream& out) const;

  void OnTimer(TimerList& list, std::uint32_t timerId) override;

 private:
  void StopTimer();

  std::unique_ptr<ResultPopupWindow> m_window;
  StringSlice m_text;
  TimerList* m_timers = nullptr;
  // The timer list may go before the notice (the frame's members die
  // before its controller part).
  LifetimeGuard m_timersAlive;
  std::uint32_t m_timer = TimerList::kNoTimer;
};

}  // namespace nubrio
