/*
 * Checks how TimerList starts, fires, replaces and stops timers, and how Event and Mutex wait. A
 * fake host records the running timers by id, and the tests call OnTimer themselves in place of a
 * timer message, so the timer tests do not depend on real time. The Recorder notes what the list
 * looks like from inside the callback. The sync tests use real threads, joined before the next
 * check.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "core/system/SyncObjects.h"
#include "core/time/TimerList.h"
#include "platform/TimerHost.h"
#include "platform/thread/Synchronization.h"

namespace nubrio {
namespace {

using platform::HWND;
using platform::UINT;
using platform::UINT_PTR;

// Installs itself for as long as it lives, so it must be created before a TimerList and outlive
// it: the list stops its remaining timers through the host when it is destroyed.
class FakeTimerHost : public platform::TimerHost {
 public:
  FakeTimerHost() { platform::InstallTimerHost(this); }
  ~FakeTimerHost() override { platform::InstallTimerHost(nullptr); }
  bool StartTimer(HWND, UINT_PTR id, UINT elapseMs) override {
    if (refuse) {
      return false;
    }
    running[id] = elapseMs;
    return true;
  }
  // True only for a timer that was running, since erase returns the number of entries removed.
  bool StopTimer(HWND, UINT_PTR id) override { return running.erase(id) == 1; }
  std::map<UINT_PTR, UINT> running;
  bool refuse = false;
};

struct Recorder : TimerListener {
  void OnTimer(TimerList& list, uint32_t id) override {
    fired.push_back(id);
    runningDuringCall = list.AnyActive();
    if (restart != nullptr) {
      EXPECT_TRUE(list.StartOneShot(this, 10, restart, true));
    }
  }
  std::vector<uint32_t> fired;
  // Starts as true, so finding it false proves that the callback ran and saw no active timer.
  bool runningDuringCall = true;
  uint32_t* restart = nullptr;
};

TEST(TimerList, OneShotIsKilledBeforeItsListenerRunsAndStaysUntilStopped) {
  FakeTimerHost host;
  TimerList list;
  Recorder recorder;
  uint32_t handle = TimerList::kNoTimer;
  ASSERT_TRUE(list.StartOneShot(&recorder, 50, &handle, true));
  EXPECT_GE(handle, TimerList::kFirstTimerId);
  EXPECT_EQ(host.running.at(handle), 50u);
  list.OnTimer(handle);
  EXPECT_EQ(recorder.fired, std::vector<uint32_t>{handle});
  EXPECT_FALSE(recorder.runningDuringCall);
  EXPECT_TRUE(host.running.empty());
  EXPECT_FALSE(list.AnyActive());
  list.OnTimer(handle);  // still listed, stopped: the listener is called again
  EXPECT_EQ(recorder.fired.size(), 2u);
  list.Stop(&recorder, &handle);
  EXPECT_EQ(handle, TimerList::kNoTimer);
  list.OnTimer(0x12345);  // unknown ids do nothing
  EXPECT_EQ(recorder.fired.size(), 2u);
  list.Stop(&recorder, &handle);  // all ones: nothing
}

TEST(TimerList, RepeatingReplacesAndOneShotWithoutRestartAddsASecondTimer) {
  FakeTimerHost host;
  TimerList list;
  Recorder recorder;
  uint32_t handle = TimerList::kNoTimer;
  ASSERT_TRUE(list.StartRepeating(&recorder, 100, &handle));
  uint32_t first = handle;
  // The handle still names the first timer, so that one is stopped and a new id takes its place;
  // one timer runs, not two.
  ASSERT_TRUE(list.StartRepeating(&recorder, 200, &handle));
  EXPECT_NE(handle, first);
  EXPECT_EQ(host.running.size(), 1u);
  list.OnTimer(handle);
  list.OnTimer(handle);
  EXPECT_EQ(recorder.fired.size(), 2u);
  EXPECT_TRUE(list.AnyActive());

  uint32_t oneShot = TimerList::kNoTimer;
  // Without restart the earlier timer keeps running while the handle is overwritten, so the caller
  // has to save the old id to stop it.
  ASSERT_TRUE(list.StartOneShot(&recorder, 5, &oneShot, false));
  uint32_t firstShot = oneShot;
  ASSERT_TRUE(list.StartOneShot(&recorder, 5, &oneShot, false));
  EXPECT_NE(oneShot, firstShot);
  EXPECT_EQ(host.running.size(), 3u);
  list.Stop(&recorder, &firstShot);
  EXPECT_EQ(host.running.size(), 2u);

  host.refuse = true;
  uint32_t refused = TimerList::kNoTimer;
  EXPECT_FALSE(list.StartOneShot(&recorder, 5, &refused, true));
  EXPECT_EQ(refused, TimerList::kNoTimer);
  host.refuse = false;
  EXPECT_NE(list.GetUnusedTimerId(), handle);
}

TEST(TimerList, ListenerMayRestartItsOneShotAndDyingListKillsItsTimers) {
  FakeTimerHost host;
  Recorder recorder;
  uint32_t handle = TimerList::kNoTimer;
  {
    TimerList list;
    recorder.restart = &handle;
    ASSERT_TRUE(list.StartOneShot(&recorder, 10, &handle, true));
    uint32_t first = handle;
    // The listener starts a new timer on the same list while OnTimer is still dispatching the old
    // one.
    list.OnTimer(first);
    EXPECT_NE(handle, first);
    EXPECT_TRUE(list.AnyActive());
    EXPECT_EQ(host.running.size(), 1u);
  }
  EXPECT_TRUE(host.running.empty());
}

TEST(SyncObjects, EventWaitsWithTimeOutsAndMutexTakesAbandonedOwnership) {
  Event done;
  bool createdNew = false;
  ASSERT_NE(done.Create(nullptr, &createdNew), nullptr);
  EXPECT_TRUE(createdNew);
  EXPECT_FALSE(done.Wait(5));
  std::thread worker([&] { done.Set(); });
  EXPECT_TRUE(done.Wait(platform::INFINITE));  // whenever the worker runs
  // Joining before Reset keeps a late Set from signalling the event again.
  worker.join();
  done.Reset();
  EXPECT_FALSE(done.Wait(0));
  done.Close();
  EXPECT_FALSE(done.Wait(0));

  Mutex mutex;
  ASSERT_NE(mutex.Create(nullptr, nullptr), nullptr);
  // The thread ends while it owns the mutex; the next Wait still succeeds and makes this thread
  // the owner, so Release works.
  std::thread owner([&] { EXPECT_TRUE(mutex.Wait(0)); });
  owner.join();
  EXPECT_TRUE(mutex.Wait(100));
  EXPECT_TRUE(mutex.Release());
}

}  // namespace
}  // namespace nubrio
