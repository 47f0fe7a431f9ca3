// Pointer routing: the hit test, dispatch to the pointer target, and the
// capture chain that locks a target from the capturing view up to the root.
#include "gui/view/ContainerView.h"

namespace nubrio {

bool ContainerView::AcceptsPointer(const Point& point) {
  // A question only: the current target must survive it.
  View* found = nullptr;
  return FindPointerTarget(point, found, false);
}

// A locked target wins without a hit test. Otherwise the children are asked from last to first, in
// one pass for those above the default priority and then in one for all, and the first to accept
// is the target. Read out only when the result is true.
bool ContainerView::FindPointerTarget(const Point& point, View*& out, bool pointerEvent) {
  if (m_targetLocked && m_pointerTarget != nullptr) {
    out = m_pointerTarget;
    return true;
  }
  View* provisional = nullptr;
  // A current target that still accepts the point keeps its place unless a child reached earlier
  // in the search accepts it too. Meeting the target in the loop ends the search without asking it
  // again.
  if (m_pointerTarget != nullptr && m_pointerTarget->AcceptsPointer(point)) {
    provisional = m_pointerTarget;
    out = provisional;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint32_t i = m_children.Count(); i-- > 0;) {
      // AcceptsPointer calls out, so the list may have shrunk since the loop began; the index is
      // checked against the count as it is now.
      if (i >= m_children.Count()) {
        continue;
      }
      View* child = m_children.Get(i);
      if (pass == 0 && child->GetPointerPriority() <= kDefaultPointerPriority) {
        continue;
      }
      if (provisional != nullptr && child == provisional) {
        return true;
      }
      if (child->AcceptsPointer(point)) {
        out = child;
        return true;
      }
    }
  }
  // No child took the event, so the old target is let go. A mere question passes false and leaves
  // it.
  if (pointerEvent && m_pointerTarget != nullptr) {
    SetPointerTracking(false);
  }
  return false;
}

void ContainerView::SetPointerTarget(View* target) {
  if (target == m_pointerTarget) {
    return;
  }
  // The old target's callback may destroy the new target or this container.
  LifetimeGuard self(&Lifetime());
  LifetimeGuard newTarget(target != nullptr ? &target->Lifetime() : nullptr);
  View* old = m_pointerTarget;
  if (old != nullptr && m_targetTracking) {
    m_targetTracking = false;
    old->SetPointerTracking(false);
    if (!self.IsAlive()) {
      return;
    }
  }
  if (!newTarget.IsAlive()) {
    target = nullptr;
  }
  // The members are set before the new target is told, so that a nested call already finds it in
  // place.
  m_pointerTarget = target;
  m_targetLocked = false;
  m_targetTracking = false;
  const bool tracking = target != nullptr && target->SetPointerTracking(true);
  if (self.IsAlive() && newTarget.IsAlive()) {
    m_targetTracking = tracking;
  }
}

namespace {

// The target found for a pointer event is told of the event once it is the
// container's target, unless becoming it cost its life or the container's.
template <class Deliver>
bool DispatchToTarget(ContainerView& container, const Point& point, Deliver deliver) {
  View* target = nullptr;
  if (!container.FindPointerTarget(point, target, true)) {
    return false;
  }
  LifetimeGuard self(&container.Lifetime());
  LifetimeGuard guard(&target->Lifetime());
  // While the target stays the same this returns at once, so a run of moves sends no new tracking
  // calls.
  container.SetPointerTarget(target);
  return self.IsAlive() && guard.IsAlive() && deliver(*target);
}

}  // namespace

bool ContainerView::OnPointerDown(const Point& point) {
  return DispatchToTarget(*this, point, [&point](View& target) { return target.OnPointerDown(point); });
}

bool ContainerView::OnPointerMove(bool buttonDown, const Point& point) {
  return DispatchToTarget(*this, point,
                          [buttonDown, &point](View& target) { return target.OnPointerMove(buttonDown, point); });
}

bool ContainerView::OnPointerUp(const Point& point) {
  return DispatchToTarget(*this, point, [&point](View& target) { return target.OnPointerUp(point); });
}

// Only false does work here: it drops a target that is not locked and passes the call down to it.
// A locked one is let go by ReleaseChild.
bool ContainerView::SetPointerTracking(bool tracking) {
  if (tracking) {
    return false;
  }
  View* target = m_pointerTarget;
  if (target == nullptr || m_targetLocked) {
    return false;
  }
  // Cleared first, as the call below may destroy this container and no member may be touched after
  // it.
  m_pointerTarget = nullptr;
  m_targetTracking = false;
  return target->SetPointerTracking(false);
}

void ContainerView::CaptureChild(View* child, bool track) {
  // Letting the old target go calls out; so does taking the new one.
  LifetimeGuard self(&Lifetime());
  LifetimeGuard captured(&child->Lifetime());
  View* old = m_pointerTarget;
  if (m_targetLocked && old != nullptr) {
    old->m_hasCapture = false;
    ReleaseChild(old);
  } else if (old != nullptr && old != child && m_targetTracking) {
    m_targetTracking = false;
    old->SetPointerTracking(false);
  }
  if (!self.IsAlive() || !captured.IsAlive()) {
    return;
  }
  m_pointerTarget = child;
  m_targetLocked = true;
  m_targetTracking = false;
  const bool tracking = track && child->SetPointerTracking(true);
  if (!self.IsAlive() || !captured.IsAlive()) {
    return;
  }
  m_targetTracking = tracking;
  child->SetPointerCapture(true);
  // The child is not used any more, so only this container must still be alive to pass the capture
  // on.
  if (self.IsAlive()) {
    CapturePointer(false);
  }
}

// The argument is ignored: whatever target is current is released. The lock goes first, so that a
// SetPointerCapture(false) that comes back here during the callbacks does not start a second
// release.
void ContainerView::ReleaseChild(View* /*child*/) {
  LifetimeGuard self(&Lifetime());
  View* target = m_pointerTarget;
  m_targetLocked = false;
  if (target != nullptr) {
    LifetimeGuard released(&target->Lifetime());
    if (m_targetTracking) {
      m_targetTracking = false;
      target->SetPointerTracking(false);
    }
    if (released.IsAlive()) {
      target->SetPointerCapture(false);
    }
    if (released.IsAlive()) {
      target->m_hasCapture = false;
    }
  }
  if (!self.IsAlive()) {
    return;
  }
  m_pointerTarget = nullptr;
  m_targetTracking = false;
  ReleasePointer(0);
}

// Losing the capture travels down: ReleaseChild tells the target, and a target that is itself a
// container releases its own in the same way. True does nothing here.
void ContainerView::SetPointerCapture(bool capture) {
  if (!capture && m_targetLocked && m_pointerTarget != nullptr) {
    m_pointerTarget->m_hasCapture = false;
    ReleaseChild(m_pointerTarget);
  }
}

}  // namespace nubrio
