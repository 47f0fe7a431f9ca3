/*
 * Runs a TimerList against the message queue of a HeadlessBackend and counts the calls its
 * listeners get. The window's handler passes the id in each WM_TIMER to OnTimer, which finds the
 * listener. Advance moves the time, so the counts are exact and the test need not sleep.
 */
#include <gtest/gtest.h>

#include "core/time/TimerList.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio::platform {
namespace {

struct CountingListener : TimerListener {
  void OnTimer(TimerList&, uint32_t) override { ++fired; }
  int fired = 0;
};

// The core's timer lists start their timers through SetTimer: the message
// queue must turn them into WM_TIMER for the list's window.
TEST(TimerListOnTheQueue, RepeatingAndOneShotTimersReachTheirListeners) {
  HeadlessBackend backend;
  test::MessageLog log;
  log.RegisterClass(u"timers");
  HWND window = log.Create(u"timers", 0, RECT{0, 0, 10, 10});
  TimerList list;
  list.SetWindow(window);
  log.handler = [&list](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    if (message == WM_TIMER) {
      list.OnTimer(static_cast<uint32_t>(wParam));
    }
    return false;
  };
  CountingListener repeating;
  CountingListener once;
  uint32_t repeatingHandle = TimerList::kNoTimer;
  uint32_t onceHandle = TimerList::kNoTimer;
  ASSERT_TRUE(list.StartRepeating(&repeating, 60, &repeatingHandle));
  ASSERT_TRUE(list.StartOneShot(&once, 100, &onceHandle, true));
  backend.Advance(1000);
  // 1000 / 60 leaves 16 whole periods; the next would end at 1020 ms.
  EXPECT_EQ(repeating.fired, 16);
  EXPECT_EQ(once.fired, 1);
  list.Stop(&repeating, &repeatingHandle);
  backend.Advance(1000);
  EXPECT_EQ(repeating.fired, 16);
}

}  // namespace
}  // namespace nubrio::platform
