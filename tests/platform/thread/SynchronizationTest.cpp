/*
 * Checks events and mutexes through the handle calls, using a zero timeout to probe a state
 * without blocking. A successful wait can itself change the object, by resetting an automatic
 * event or taking a mutex, so the order of the waits is part of each test. Second threads show
 * what depends on the caller: waking a waiter, exclusion and abandonment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/thread/Synchronization.h"

namespace nubrio::platform {
namespace {

TEST(Event, ManualResetStaysSignalledAutoResetReleasesOne) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(EventModify(manual, EVENT_SET));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(EventModify(manual, EVENT_RESET));
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

  // Created signalled, so the first wait succeeds at once and consumes the signal, leaving the
  // second to time out.
  HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  CloseHandle(manual);
  CloseHandle(automatic);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(manual));
}

TEST(Event, WakesAWaiterOnAnotherThreadAndNamesAreShared) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, u"done");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The name exists already, so this opens the first event and ignores the arguments: it is
  // neither automatic nor signalled.
  HANDLE same = CreateEventW(nullptr, FALSE, TRUE, u"done");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  std::thread signaller([&] { SetEvent(same); });
  // Set before the wait or during it, whenever the signaller runs.
  EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  signaller.join();
  EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);  // the first creation's manual reset holds
  CloseHandle(done);
  CloseHandle(same);
}

TEST(Mutex, IsReentrantExclusiveAndAbandonedWhenItsOwnerEnds) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  std::atomic<DWORD> other{0};
  std::thread contender([&] { other = WaitForSingleObject(mutex, 10); });
  contender.join();
  EXPECT_EQ(other.load(), WAIT_TIMEOUT);
  // The owner waited twice, so it must release twice; a third release finds it no longer the
  // owner.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  // The thread ends without a release, which leaves the mutex abandoned.
  std::thread owner([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); });
  owner.join();
  // WAIT_ABANDONED still hands over ownership, so a release must follow. It is reported once; the
  // next wait is an ordinary one.
  EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

}  // namespace
}  // namespace nubrio::platform
