#include "gui/view/View.h"

#include "gui/view/ContainerView.h"

namespace nubrio {

namespace {

// Whether a view lives on after its operation called out. Views release
// their guards as their destruction begins, so a view whose guards are gone
// is being destroyed: it cannot die twice, and the steps its destructor
// takes count it as living.
class SelfGuard {
 public:
  explicit SelfGuard(View& view) : m_dying(view.Lifetime().IsDead()) {
    if (!m_dying) {
      m_guard.Attach(&view.Lifetime());
    }
  }
  [[nodiscard]] bool IsAlive() const { return m_dying || m_guard.IsAlive(); }

 private:
  bool m_dying;
  LifetimeGuard m_guard;
};

}  // namespace

View::~View() {
  // The base operations run here: whatever the derived view was, it leaves
  // the tree as a plain view.
  UnregisterKeyHandler();
  Detach();
  // Also a view without a parent (its container went first) may still hold
  // the focus of its scope.
  KillFocus();
  m_lifetime.ReleaseAll();
}

void View::CapturePointer(bool track) {
  if (m_hasCapture) {
    return;
  }
  m_hasCapture = true;
  if (m_parent != nullptr) {
    m_parent->CaptureChild(this, track);
  } else {
    SetPointerCapture(true);
  }
}

void View::ReleasePointer(std::uint32_t /*argument*/) {
  if (!m_hasCapture) {
    return;
  }
  SelfGuard self(*this);
  if (m_parent != nullptr) {
    m_parent->ReleaseChild(this);
  } else {
    SetPointerCapture(false);
  }
  if (self.IsAlive()) {
    m_hasCapture = false;
  }
}

DrawingSurface* View::BeginUpdate(bool keepPending) {
  return m_parent != nullptr ? m_parent->BeginUpdate(keepPending) : nullptr;
}

void View::EndUpdate() {
  if (m_parent != nullptr) {
    m_parent->EndUpdate();
  }
}

void View::SetFocus() {
  if (m_hasFocus) {
    return;
  }
  if (ContainerView* scope = FindFocusScope()) {
    scope->SetFocusedChild(this);
  }
}

void View::KillFocus() {
  if (m_hasFocus && m_focusOwner != nullptr) {
    m_focusOwner->ReleaseFocusedChild(this);
  }
}

// Leaving the old place calls out of the tree (focus, visibility, capture),
// and the code called may destroy any view, the new parent or this one
// among them; the move goes on only while both live.
bool View::SetParent(ContainerView* parent) {
  if (parent == m_parent) {
    return true;
  }
  SelfGuard self(*this);
  LifetimeGuard target(parent != nullptr ? &parent->Lifetime() : nullptr);
  KillFocus();
  if (self.IsAlive()) {
    Detach();
  }
  if (!self.IsAlive()) {
    return false;
  }
  if (parent == nullptr) {
    return true;
  }
  if (!target.IsAlive() || !parent->InsertChild(this)) {
    return false;
  }
  m_parent = parent;
  return true;
}

void View::Detach() {
  SelfGuard self(*this);
  if (HasVisibility()) {
    SetVisible(false);
  }
  if (self.IsAlive()) {
    ReleasePointer(0);
  }
  if (self.IsAlive() && m_parent != nullptr) {
    UnregisterKeyHandler();
    m_parent->RemoveChild(this);
    m_parent = nullptr;
    KillFocus();
  }
}

ContainerView* View::GetRootView() {
  ContainerView* root = m_parent;
  while (root != nullptr && root->m_parent != nullptr) {
    root = root->m_parent;
  }
  return root;
}

ContainerView* View::FindFocusScope() {
  ContainerView* container = AsContainer();
  if (container == nullptr) {
    container = m_parent;
  }
  while (container != nullptr && !container->IsFocusScope()) {
    container = container->m_parent;
  }
  return container;
}

bool View::RegisterKeyHandler(std::int32_t priority) {
  ContainerView* root = GetRootView();
  return root != nullptr && root->AddKeyHandler(this, priority);
}

void View::UnregisterKeyHandler() {
  if (m_keyHandlerRoot != nullptr) {
    m_keyHandlerRoot->RemoveKeyHandler(this);
  }
}

bool View::IsObscured(const Rect& rect) {
  View* child = this;
  for (ContainerView* parent = m_parent; parent != nullptr; parent = parent->m_parent) {
    if (parent->AnyChildAboveIntersects(child, rect)) {
      return true;
    }
    child = parent;
  }
  return false;
}

void View::NotifyCovered(bool covered) {
  Rect rect;
  (void)GetOpaqueRect(rect);
  if (m_parent != nullptr) {
    m_parent->NotifyCoveredBelow(this, rect, covered);
  }
}

void View::MapTransformToAncestor(bool includeSelf, bool stopInsideAncestor, View* ancestor, Transform& out) {
  out.SetIdentity();
  if (ancestor == this) {
    if (includeSelf != stopInsideAncestor) {
      GetTransform(out, false);
      if (!includeSelf) {
        out = out.Invert();
      }
    }
    return;
  }
  if (includeSelf) {
    GetTransform(out, true);
  }
  for (View* parent = m_parent; parent != nullptr; parent = parent->m_parent) {
    Transform step;
    if (parent != ancestor) {
      parent->GetTransform(step, true);
      out = Transform::Multiply(out, step);
      continue;
    }
    if (!stopInsideAncestor) {
      parent->GetTransform(step, false);
      out = Transform::Multiply(out, step);
    }
    return;
  }
}

void View::MapPointToAncestor(Point& out, bool includeSelf, bool stopInsideAncestor, View* ancestor,
                              const Point& in, bool toAncestor) {
  Transform transform;
  MapTransformToAncestor(includeSelf, stopInsideAncestor, ancestor, transform);
  if (!toAncestor) {
    transform = transform.Invert();
  }
  out = transform.MapPoint(in);
}

}  // namespace nubrio
