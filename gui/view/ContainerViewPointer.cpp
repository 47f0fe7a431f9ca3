// Pointer routing: the hit test, dispatch to the pointer target, and the
// capture chain that locks a target from the capturing view up to the root.
#include "gui/view/ContainerView.h"

namespace nubrio {

bool ContainerView::AcceptsPointer(const Point& point) {
  // A question only: the current target must survive it.
  View* found = nullptr;
  return FindPointerTarget(point, found, false);
}

bool ContainerView::FindPointerTarget(const Point& point, View*& out, bool pointerEvent) {
  if (m_targetLocked && m_pointerTarget != nullptr) {
    out = m_pointerTarget;
    return true;
  }
  View* provisional = nullptr;
  if (m_pointerTarget != nullptr && m_pointerTarget->AcceptsPointer(point)) {
    provisional = m_pointerTarget;
    out = provisional;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint32_t i = m_children.Count(); i-- > 0;) {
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
  if (pointerEvent && m_pointerTarget != nullptr) {
    SetPointerTracking(false);
  }
  return false;
}

void ContainerView::SetPointerTarget(View* target) {
  if (target == m_pointerTarget) {
    return;
  }
  View* old = m_pointerTarget;
  if (old != nullptr && m_targetTracking) {
    m_targetTracking = false;
    old->SetPointerTracking(false);
  }
  m_pointerTarget = target;
  m_targetLocked = false;
  m_targetTracking = false;
  m_targetTracking = target != nullptr && target->SetPointerTracking(true);
}

bool ContainerView::OnPointerDown(const Point& point) {
  View* target = nullptr;
  if (!FindPointerTarget(point, target, true)) {
    return false;
  }
  SetPointerTarget(target);
  return target->OnPointerDown(point);
}

bool ContainerView::OnPointerMove(bool buttonDown, const Point& point) {
  View* target = nullptr;
  if (!FindPointerTarget(point, target, true)) {
    return false;
  }
  SetPointerTarget(target);
  return target->OnPointerMove(buttonDown, point);
}

bool ContainerView::OnPointerUp(const Point& point) {
  View* target = nullptr;
  if (!FindPointerTarget(point, target, true)) {
    return false;
  }
  SetPointerTarget(target);
  return target->OnPointerUp(point);
}

bool ContainerView::SetPointerTracking(bool tracking) {
  if (tracking) {
    return false;
  }
  View* target = m_pointerTarget;
  if (target == nullptr || m_targetLocked) {
    return false;
  }
  m_pointerTarget = nullptr;
  m_targetTracking = false;
  return target->SetPointerTracking(false);
}

void ContainerView::CaptureChild(View* child, bool track) {
  View* old = m_pointerTarget;
  if (m_targetLocked && old != nullptr) {
    old->m_hasCapture = false;
    ReleaseChild(old);
  } else if (old != nullptr && old != child && m_targetTracking) {
    m_targetTracking = false;
    old->SetPointerTracking(false);
  }
  m_pointerTarget = child;
  m_targetLocked = true;
  m_targetTracking = false;
  m_targetTracking = track && child->SetPointerTracking(true);
  child->SetPointerCapture(true);
  CapturePointer(false);
}

void ContainerView::ReleaseChild(View* /*child*/) {
  View* target = m_pointerTarget;
  m_targetLocked = false;
  if (target != nullptr) {
    if (m_targetTracking) {
      m_targetTracking = false;
      target->SetPointerTracking(false);
    }
    target->SetPointerCapture(false);
    target->m_hasCapture = false;
  }
  m_pointerTarget = nullptr;
  m_targetTracking = false;
  ReleasePointer(0);
}

void ContainerView::SetPointerCapture(bool capture) {
  if (!capture && m_targetLocked && m_pointerTarget != nullptr) {
    m_pointerTarget->m_hasCapture = false;
    ReleaseChild(m_pointerTarget);
  }
}

}  // namespace nubrio
