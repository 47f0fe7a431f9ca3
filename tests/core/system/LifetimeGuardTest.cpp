/*
 * Tests guards that tell a caller whether an object survived a call made on it. The object owns a
 * list, a guard links itself into that list, and the list clears its guards when it is released or
 * destroyed. A guard is in one list at a time and unlinks itself when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/system/LifetimeGuard.h"

namespace nubrio {
namespace {

// Something that can be destroyed by a call made on it.
struct Target {
  LifetimeGuardList guards;
};

TEST(LifetimeGuard, GuardSeesTargetDieDuringACall) {
  auto target = std::make_unique<Target>();
  LifetimeGuard guard(&target->guards);
  EXPECT_TRUE(guard.IsAlive());
  target.reset();  // the call destroyed its target
  EXPECT_FALSE(guard.IsAlive());
  guard.Detach();  // a cleared guard detaches without touching the list
  EXPECT_FALSE(guard.IsAlive());
}

TEST(LifetimeGuard, AllGuardsClearedOnRelease) {
  Target target;
  LifetimeGuard first(&target.guards);
  LifetimeGuard second(&target.guards);
  LifetimeGuard third(&target.guards);
  target.guards.ReleaseAll();
  EXPECT_FALSE(first.IsAlive());
  EXPECT_FALSE(second.IsAlive());
  EXPECT_FALSE(third.IsAlive());
}

TEST(LifetimeGuard, AttachToDeadListLeavesGuardCleared) {
  Target target;
  target.guards.ReleaseAll();
  LifetimeGuard guard;
  // A released list takes no more guards; otherwise a late guard would report a dead target as
  // alive.
  guard.Attach(&target.guards);
  EXPECT_FALSE(guard.IsAlive());
}

TEST(LifetimeGuard, DetachUnlinksFromAnyPosition) {
  Target target;
  LifetimeGuard last(&target.guards);
  {
    LifetimeGuard middle(&target.guards);
    LifetimeGuard first(&target.guards);
    // The guard attached second lies between the other two, so both neighbours have to be joined
    // up again.
    middle.Detach();
    EXPECT_FALSE(middle.IsAlive());
    EXPECT_TRUE(first.IsAlive());
  }  // guards leaving scope unlink themselves
  target.guards.ReleaseAll();
  EXPECT_FALSE(last.IsAlive());
}

TEST(LifetimeGuard, ReattachMovesToAnotherList) {
  Target a;
  Target b;
  LifetimeGuard guard(&a.guards);
  guard.Attach(&b.guards);
  // The guard has left this list, so releasing it must not clear the guard.
  a.guards.ReleaseAll();
  EXPECT_TRUE(guard.IsAlive());
  guard.Attach(nullptr);
  EXPECT_FALSE(guard.IsAlive());
  b.guards.ReleaseAll();
}

TEST(LifetimeGuard, UnlinkIgnoresAGuardOfAnotherList) {
  Target a;
  Target b;
  LifetimeGuard guard(&a.guards);
  // The guard must stay linked in its own list, as the release of that list then shows by clearing
  // it.
  b.guards.Unlink(guard);
  EXPECT_TRUE(guard.IsAlive());
  a.guards.ReleaseAll();
  EXPECT_FALSE(guard.IsAlive());
}

}  // namespace
}  // namespace nubrio
