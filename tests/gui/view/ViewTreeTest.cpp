/*
 * Checks how a container orders its children and passes drawing, pointer events, keys, focus and
 * broadcasts among them. Views made by the fixture hang under one root and write entries such as
 * "A down" to a shared log; a test empties the log before a step and compares it afterwards, which
 * fixes both who was called and in what order. Hooks such as onBlur run inside those calls and let
 * a test close, capture or destroy something in the middle of an operation. Several tests rest on
 * one stacking rule: index 0 is the rearmost child.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/view/ContainerView.h"
#include "tests/gui/GuiFakes.h"

namespace nubrio {
namespace {

using test::LogView;
using test::ScopeView;

class ViewTree : public ::testing::Test {
 protected:
  // Attaches a new view to root and hands its ownership to the caller, who can destroy it at any
  // moment by resetting the pointer. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  std::unique_ptr<LogView> Make(const std::string& name, const Rect& rect, std::int32_t depth = 0,
                                std::int32_t priority = View::kDefaultPointerPriority) {
    auto view = std::make_unique<LogView>(log, name, rect, depth, priority);
    EXPECT_TRUE(view->SetParent(&root));
    return view;
  }
  // Moves the entries out and leaves the same vector empty, so the views go on writing to it and
  // the next call returns only what came later.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  // Declared before root, so it is still there while root is destroyed.
  std::vector<std::string> log;
  ScopeView root;
};

// Each new child of equal depth goes in at index 0, so P, Q, R end up as R, Q, P, and M with depth
// -128 goes to the end. Drawing runs from index 0 upwards and M comes out on top, while a press is
// offered from the other end.
TEST_F(ViewTree, NewerChildrenOfEqualDepthStandBehindAndPopupsInFront) {
  auto p = Make("P", Rect{0, 0, 10, 10});
  auto q = Make("Q", Rect{0, 0, 10, 10});
  auto r = Make("R", Rect{0, 0, 10, 10});
  auto popup = Make("M", Rect{0, 0, 10, 10}, -128);
  ASSERT_EQ(root.ChildCount(), 4u);
  EXPECT_EQ(root.ChildAt(0), r.get());
  EXPECT_EQ(root.ChildAt(2), p.get());
  EXPECT_EQ(root.ChildAt(3), popup.get());
  Take();
  root.Draw(nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"R draw", "Q draw", "P draw", "M draw"}));
  // Lies outside the children's 0 to 10 square, so the clipped draw must call none of them.
  Rect elsewhere{50, 50, 5, 5};
  root.Draw(&elsewhere);
  EXPECT_TRUE(Take().empty());
  // Among views of default priority the front-most that accepts wins.
  EXPECT_TRUE(root.OnPointerDown(Point{1, 1}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"M track", "M down"}));
}

// H has priority 0 in place of the default and both rectangles hold (5, 5). The log also shows
// that D is neither tracked nor told of the press.
TEST_F(ViewTree, APriorityViewBehindADefaultViewTakesThePointer) {
  auto high = Make("H", Rect{0, 0, 10, 10}, 0, 0);
  auto plain = Make("D", Rect{0, 0, 10, 10});
  ASSERT_EQ(root.ChildAt(1), high.get());
  EXPECT_TRUE(root.OnPointerDown(Point{5, 5}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"H track", "H down"}));
}

TEST_F(ViewTree, ALockedTargetGetsEveryMoveUntilThePlatformTakesTheCaptureAway) {
  auto a = Make("A", Rect{0, 0, 10, 10});
  auto b = Make("B", Rect{20, 0, 10, 10});
  // Capturing from inside the down handler locks the root's target on A. The move to (25, 5) lies
  // in B's rectangle, 20 to 30, yet still goes to A.
  a->onDown = [&] { a->CapturePointer(true); };
  a->tracks = true;
  root.OnPointerDown(Point{1, 1});
  EXPECT_TRUE(root.IsTargetLocked());
  EXPECT_TRUE(a->HasCapture());
  Take();
  root.OnPointerMove(true, Point{25, 5});
  EXPECT_EQ(Take(), (std::vector<std::string>{"A move"}));
  // The loss of capture comes down from the root and frees the chain.
  root.SetPointerCapture(false);
  EXPECT_FALSE(root.IsTargetLocked());
  EXPECT_FALSE(a->HasCapture());
  EXPECT_EQ(Take(), (std::vector<std::string>{"A untrack", "A release"}));
  // The same point as before, now chosen by position again because the lock is gone, so B is
  // tracked first and then gets the move.
  root.OnPointerMove(true, Point{25, 5});
  EXPECT_EQ(Take(), (std::vector<std::string>{"B track", "B move"}));
}

// Without a capture the target lasts only as long as events find it. A move to (50, 50) hits no
// child, so A is untracked, the target becomes null and the root answers false.
TEST_F(ViewTree, AnEventNoChildTakesDropsTheUnlockedTarget) {
  auto a = Make("A", Rect{0, 0, 10, 10});
  root.OnPointerDown(Point{1, 1});
  EXPECT_EQ(root.GetPointerTarget(), a.get());
  Take();
  EXPECT_FALSE(root.OnPointerMove(false, Point{50, 50}));
  EXPECT_EQ(root.GetPointerTarget(), nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A untrack"}));
}

TEST_F(ViewTree, AModalViewKeepsTheFocusAndTheOtherGetsItWhenItLetsGo) {
  auto modal = Make("M", Rect{});
  auto other = Make("O", Rect{});
  modal->modal = true;
  modal->SetFocus();
  Take();
  other->SetFocus();
  EXPECT_EQ(root.GetFocusedChild(), modal.get());
  // O does receive the focus for a moment: M loses it, O gets it, and only then is it handed back
  // to M. O stays remembered through this, which is why KillFocus on M passes the focus to O.
  EXPECT_EQ(Take(), (std::vector<std::string>{"M blur", "O focus", "O blur", "M focus"}));
  modal->KillFocus();
  EXPECT_EQ(root.GetFocusedChild(), other.get());
  EXPECT_TRUE(other->HasFocus());
}

// Being modal holds off only views that are not: between two modal views the later request wins.
TEST_F(ViewTree, AModalViewTakesTheFocusFromAnother) {
  auto first = Make("M", Rect{});
  auto second = Make("N", Rect{});
  first->modal = true;
  second->modal = true;
  first->SetFocus();
  second->SetFocus();
  EXPECT_EQ(root.GetFocusedChild(), second.get());
  EXPECT_FALSE(first->HasFocus());
}

TEST_F(ViewTree, AHiddenViewIsNeitherRememberedNorRefocused) {
  auto a = Make("A", Rect{});
  auto b = Make("B", Rect{});
  a->hasVisibility = true;
  a->SetFocus();
  a->visible = false;
  // The view that loses the focus would normally be remembered, but A is hidden at this moment, so
  // nothing is.
  b->SetFocus();
  EXPECT_EQ(root.GetRememberedFocus(), nullptr);
  a->visible = true;
  root.SaveFocus();
  EXPECT_EQ(root.GetRememberedFocus(), b.get());
  // Destroying the remembered view must clear the memory as well; otherwise RestoreFocus would go
  // to a dead view. It does not fall back on A, though A is visible again.
  b.reset();
  EXPECT_EQ(root.GetRememberedFocus(), nullptr);
  root.RestoreFocus(nullptr);
  EXPECT_EQ(root.GetFocusedChild(), nullptr);
}

TEST_F(ViewTree, KeysGoToHandlersByPriorityThenUpTheFocusChain) {
  ContainerView group;
  ASSERT_TRUE(group.SetParent(&root));
  LogView inner(log, "I", Rect{});
  ASSERT_TRUE(inner.SetParent(&group));
  auto low = Make("L", Rect{});
  auto high = Make("H", Rect{});
  ASSERT_TRUE(low->RegisterKeyHandler(1000));
  ASSERT_TRUE(high->RegisterKeyHandler(ContainerView::kLastKeyHandlerPriority));
  // Registering the same view again succeeds but adds no second entry, so the count stays 2 and H
  // hears each key once.
  ASSERT_TRUE(high->RegisterKeyHandler(ContainerView::kLastKeyHandlerPriority));
  EXPECT_EQ(root.KeyHandlerCount(), 2u);
  EXPECT_EQ(root.KeyHandlerAt(1).view, high.get());
  inner.SetFocus();
  Take();
  // Nobody handles this key, so it passes through the whole order: H from the end of the handler
  // list, then L, then the focused view inside group. The answer is false.
  EXPECT_FALSE(root.HandleKey(KeyEvent{}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"H key", "L key", "I key"}));
  // A handler that goes away while it handles the key ends nothing early.
  high->onKey = [&] { high.reset(); };
  low->handlesKeys = true;
  EXPECT_TRUE(root.HandleKey(KeyEvent{}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"H key", "L key"}));
  EXPECT_EQ(root.KeyHandlerCount(), 1u);
  inner.Detach();
  group.Detach();
}

// The view dies inside its own key call, so the root must not go on from it to its parent. The
// focus is cleared up to the root too, although group is still attached.
TEST_F(ViewTree, AFocusedViewDestroyedByItsOwnKeyStopsTheChain) {
  ContainerView group;
  ASSERT_TRUE(group.SetParent(&root));
  auto inner = std::make_unique<LogView>(log, "I", Rect{});
  ASSERT_TRUE(inner->SetParent(&group));
  inner->SetFocus();
  inner->onKey = [&] { inner.reset(); };
  Take();
  EXPECT_FALSE(root.HandleKey(KeyEvent{}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"I key"}));
  EXPECT_EQ(root.GetFocusedChild(), nullptr);
  group.Detach();
}

TEST_F(ViewTree, ABroadcastStopsWhenAChildDestroysTheContainer) {
  auto group = std::make_unique<ContainerView>();
  ASSERT_TRUE(group->SetParent(&root));
  LogView first(log, "A", Rect{});
  LogView second(log, "B", Rect{});
  ASSERT_TRUE(first.SetParent(group.get()));
  ASSERT_TRUE(second.SetParent(group.get()));
  // B was attached last and is told first. It destroys group in the middle of the walk, so A must
  // never hear the broadcast, and the walk in root must survive losing the child it is visiting.
  second.onBroadcast = [&] { group.reset(); };
  root.OnBroadcast(0);
  EXPECT_EQ(log, (std::vector<std::string>{"B broadcast"}));
  // Children that outlive their container are let go, not left dangling.
  EXPECT_EQ(first.GetParent(), nullptr);
}

// Owners may destroy any view from any callback, so an operation that has
// called out touches nothing it did not guard: not the container a view
// moves into, not the view about to take the focus or the pointer. Views
// A and B stand in the root, group G holds nothing; each case arms one
// callback to destroy a view and runs one operation.
struct Destruction {
  const char* name;
  // Arms the callback (given the slots) and runs the operation.
  std::function<void(std::unique_ptr<LogView>& a, std::unique_ptr<LogView>& b,
                     std::unique_ptr<ContainerView>& group, ScopeView& root)>
      run;
  // Whether the slot is still filled after run: the hooks destroy a view by resetting its slot, so
  // null means destroyed.
  bool aLives;
  bool bLives;
  bool groupLives;
};

TEST_F(ViewTree, AViewDestroyedByACallbackIsNotTouchedByTheOperationThatCalledOut) {
  const Destruction cases[] = {
      // B leaves the focus, A (remembered) takes it back and destroys G,
      // which B was moving into: B stays detached.
      {"the restored focus destroys the new parent",
       [](auto& a, auto& b, auto& group, ScopeView&) {
         a->SetFocus();
         b->SetFocus();
         a->onFocus = [&group] { group.reset(); };
         EXPECT_FALSE(b->SetParent(group.get()));
         EXPECT_EQ(b->GetParent(), nullptr);
       },
       true, true, false},
      {"the view losing the focus destroys the view taking it",
       [](auto& a, auto& b, auto&, ScopeView&) {
         a->SetFocus();
         a->onBlur = [&b] { b.reset(); };
         // B is already picked to take the focus when A's blur hook destroys it, so the root must
         // check that B is alive before it goes on.
         b->SetFocus();
       },
       true, false, true},
      // B's end gives the focus back to A (remembered) while G takes it:
      // G keeps it, and A lets go.
      {"the view losing the focus destroys itself while another takes it",
       [](auto& a, auto& b, auto& group, ScopeView& root) {
         a->SetFocus();
         b->SetFocus();
         b->onBlur = [&b] { b.reset(); };
         group->SetFocus();
         EXPECT_EQ(root.GetFocusedChild(), group.get());
         EXPECT_TRUE(group->HasFocus());
       },
       true, false, true},
      {"the old pointer target destroys the new one",
       [](auto& a, auto& b, auto&, ScopeView& root) {
         a->tracks = true;
         EXPECT_TRUE(root.OnPointerDown(Point{1, 1}));
         a->onUntrack = [&b] { b.reset(); };
         // The point (11, 1) lies in B, which spans 10 to 20. B is chosen, then destroyed while A
         // is being untracked, so the press ends with no target and the answer false.
         EXPECT_FALSE(root.OnPointerDown(Point{11, 1}));
         EXPECT_EQ(root.GetPointerTarget(), nullptr);
       },
       true, false, true},
      {"the old pointer target destroys the view taking the capture",
       [](auto& a, auto& b, auto&, ScopeView& root) {
         a->tracks = true;
         EXPECT_TRUE(root.OnPointerDown(Point{1, 1}));
         a->onUntrack = [&b] { b.reset(); };
         // B is destroyed while its own call is still running, so after the untrack neither B nor
         // the root may use it, and no lock may be left behind.
         b->CapturePointer(false);
         EXPECT_FALSE(root.IsTargetLocked());
       },
       true, false, true},
  };
  for (const Destruction& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Make("A", Rect{0, 0, 10, 10});
    auto b = Make("B", Rect{10, 0, 10, 10});
    auto group = std::make_unique<ContainerView>();
    ASSERT_TRUE(group->SetParent(&root));
    c.run(a, b, group, root);
    EXPECT_EQ(a != nullptr, c.aLives);
    EXPECT_EQ(b != nullptr, c.bLives);
    EXPECT_EQ(group != nullptr, c.groupLives);
    // One view at most holds the root's focus, and the root names it.
    for (View* view : std::initializer_list<View*>{a.get(), b.get(), group.get()}) {
      if (view != nullptr) {
        EXPECT_EQ(view->HasFocus(), root.GetFocusedChild() == view);
      }
    }
    // Emptied by hand, not at the end of the scope, because root serves every case and must be
    // seen to be without children and focus before the next one. The hooks are still armed here;
    // resetting a slot that is already null does no harm.
    a.reset();
    b.reset();
    group.reset();
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(root.GetFocusedChild(), nullptr);
    Take();
  }
}

TEST_F(ViewTree, AValuePassedDownReachesEveryViewOfNestedContainersOnce) {
  auto top = Make("X", Rect{});
  ContainerView group;
  ContainerView inner;
  ASSERT_TRUE(group.SetParent(&root));
  ASSERT_TRUE(inner.SetParent(&group));
  LogView a(log, "A", Rect{});
  LogView b(log, "B", Rect{});
  LogView c(log, "C", Rect{});
  ASSERT_TRUE(a.SetParent(&group));
  ASSERT_TRUE(b.SetParent(&inner));
  ASSERT_TRUE(c.SetParent(&inner));
  root.BroadcastSlot16(3);
  std::vector<std::string> heard = Take();
  // Sorted because the order among the views is left open; the comparison still catches a view
  // that is missed or told twice.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"A pass 3", "B pass 3", "C pass 3", "X pass 3"}));
  // From inside the tree it reaches only the views below.
  inner.BroadcastSlot16(1);
  heard = Take();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"B pass 1", "C pass 1"}));
  c.Detach();
  b.Detach();
  a.Detach();
  inner.Detach();
  group.Detach();
}

TEST_F(ViewTree, PathsLeadBackToTheSameView) {
  ContainerView group;
  ASSERT_TRUE(group.SetParent(&root));
  // Gives root a second child, so the path has to tell group from a sibling.
  auto before = Make("X", Rect{});
  LogView inner(log, "I", Rect{});
  ASSERT_TRUE(inner.SetParent(&group));
  WordArray path;
  ASSERT_TRUE(root.GetChildPath(path, &inner));
  // One word for each level below root: group, then inner. The path of root itself is empty, and
  // the call that asks for it clears what the reused array held.
  ASSERT_EQ(path.Count(), 2u);
  EXPECT_EQ(root.GetChildByPath(path), &inner);
  ASSERT_TRUE(root.GetChildPath(path, &root));
  EXPECT_EQ(path.Count(), 0u);
  EXPECT_EQ(root.GetChildByPath(path), &root);
  LogView stranger(log, "S", Rect{});
  EXPECT_FALSE(root.GetChildPath(path, &stranger));
  path.SetCount(0);
  // Root has only two children, so 7 leads nowhere and the lookup answers null instead of reading
  // past them.
  ASSERT_NE(path.Append(7), PagedArray::kNoIndex);
  EXPECT_EQ(root.GetChildByPath(path), nullptr);
  inner.Detach();
  group.Detach();
}

TEST_F(ViewTree, CoveringTellsOnlyTheViewsBehindAndObscuringLooksAtEveryLevel) {
  // A is made first and so stands in front of B; take the order from the stacking rule and not
  // from the variables. Nothing is behind B, so naming it tells nobody, while naming A tells B.
  auto back = Make("A", Rect{0, 0, 10, 10});
  auto front = Make("B", Rect{5, 5, 10, 10});
  Take();
  root.NotifyCoveredBelow(front.get(), Rect{0, 0, 5, 5}, true);
  EXPECT_EQ(Take(), (std::vector<std::string>{}));
  root.NotifyCoveredBelow(back.get(), Rect{0, 0, 5, 5}, true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B covered"}));
  // A covers part of the rectangle asked about and stands in front of B, so B is obscured. The
  // overlap is the same for A, but B is behind it and does not count.
  EXPECT_TRUE(front->IsObscured(Rect{0, 0, 10, 10}));
  EXPECT_FALSE(back->IsObscured(Rect{0, 0, 10, 10}));
}

}  // namespace
}  // namespace nubrio
