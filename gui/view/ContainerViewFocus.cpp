// Keys and focus: key handlers on the root, then the focus chain; focus
// scopes with a remembered focus; modal views that keep the focus.
#include "core/containers/PagedArray.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

bool ContainerView::HandleKey(const KeyEvent& key) {
  return HandleKeyByHandlers(key) || HandleKeyByFocusChain(key);
}

bool ContainerView::HandleKeyByHandlers(const KeyEvent& key) {
  std::uint32_t index = m_keyHandlers.Count();
  while (index > 0) {
    --index;
    if (index >= m_keyHandlers.Count()) {
      // A handler removed entries: go on from the new last one.
      if (m_keyHandlers.Count() == 0) {
        return false;
      }
      index = m_keyHandlers.Count() - 1;
    }
    LifetimeGuard self(&Lifetime());
    bool handled = m_keyHandlers.Get(index).view->HandleKey(key);
    if (handled) {
      return true;
    }
    if (!self.IsAlive()) {
      return false;
    }
  }
  return false;
}

bool ContainerView::HandleKeyByFocusChain(const KeyEvent& key) {
  View* view = m_focusedChild;
  if (view == nullptr) {
    return false;
  }
  ContainerView* stop = view->m_focusOwner;
  LifetimeGuard guard(&view->Lifetime());
  bool handled = view->HandleKey(key);
  while (!handled) {
    if (!guard.IsAlive()) {
      return false;
    }
    ContainerView* parent = view->m_parent;
    if (parent == nullptr || parent == stop) {
      break;
    }
    view = parent;
    guard.Attach(&view->Lifetime());
    handled = view->HandleKey(key);
  }
  return handled;
}

bool ContainerView::AddKeyHandler(View* view, std::int32_t priority) {
  if (view->m_keyHandlerRoot != nullptr && view->m_keyHandlerRoot != this) {
    view->m_keyHandlerRoot->RemoveKeyHandler(view);
  }
  for (std::uint32_t i = 0; i < m_keyHandlers.Count(); ++i) {
    KeyHandlerEntry entry = m_keyHandlers.Get(i);
    if (entry.view != view) {
      continue;
    }
    if (entry.priority == priority) {
      return true;
    }
    m_keyHandlers.RemoveRange(i, 1);
    break;
  }
  const std::uint32_t count = m_keyHandlers.Count();
  std::uint32_t at = count;
  if (priority != kLastKeyHandlerPriority && count > 0 && m_keyHandlers.Get(count - 1).priority > priority) {
    at = 0;
    while (at < count && m_keyHandlers.Get(at).priority <= priority) {
      ++at;
    }
  }
  KeyHandlerEntry entry{priority, view};
  if (!m_keyHandlers.Reserve(std::uint64_t{count} + 1) || !m_keyHandlers.InsertRange(at, &entry, 1)) {
    view->m_keyHandlerRoot = nullptr;
    return false;
  }
  view->m_keyHandlerRoot = this;
  return true;
}

void ContainerView::RemoveKeyHandler(View* view) {
  for (std::uint32_t i = 0; i < m_keyHandlers.Count(); ++i) {
    if (m_keyHandlers.Get(i).view == view) {
      m_keyHandlers.RemoveRange(i, 1);
      break;
    }
  }
  if (view->m_keyHandlerRoot == this) {
    view->m_keyHandlerRoot = nullptr;
  }
}

View* ContainerView::FindFocusedView() {
  if (m_focusedChild != nullptr) {
    return m_focusedChild;
  }
  ContainerView* scope = FindFocusScope();
  if (scope == nullptr || scope == this) {
    return nullptr;
  }
  View* focused = scope->FindFocusedView();
  for (View* at = focused; at != nullptr; at = at->m_parent) {
    if (at->m_parent == this) {
      return focused;
    }
  }
  return nullptr;
}

void ContainerView::SetFocusedChild(View* view) {
  ContainerView* scope = FindFocusScope();
  View* modal = nullptr;
  if (scope != nullptr) {
    modal = scope->FindFocusedView();
    // A modal view keeps the focus from ordinary views; two modal views
    // handing it back to each other would never end, so a modal view may
    // take it.
    if (modal != nullptr && (!modal->IsModal() || view->IsModal())) {
      modal = nullptr;
    }
  }
  // The views told of the change may destroy any of the four.
  LifetimeGuard self(&Lifetime());
  LifetimeGuard scopeGuard(scope != nullptr ? &scope->Lifetime() : nullptr);
  LifetimeGuard modalGuard(modal != nullptr ? &modal->Lifetime() : nullptr);
  LifetimeGuard viewGuard(&view->Lifetime());
  SaveFocus();
  if (!self.IsAlive() || !viewGuard.IsAlive()) {
    return;
  }
  SetFocusState(view, true);
  if (scopeGuard.IsAlive() && modalGuard.IsAlive() && modal != view) {
    scope->SetFocusedChild(modal);
  }
}

void ContainerView::ReleaseFocusedChild(View* view) {
  LifetimeGuard self(&Lifetime());
  SetFocusState(view, false);
  if (self.IsAlive()) {
    RestoreFocus(view);
  }
}

void ContainerView::RememberFocus(View* view) {
  m_rememberedView = view;
  m_rememberedFocus.Attach(&view->Lifetime());
}

void ContainerView::SaveFocus() {
  View* focused = m_focusedChild;
  if (focused == nullptr) {
    return;
  }
  LifetimeGuard self(&Lifetime());
  LifetimeGuard guard(&focused->Lifetime());
  SetFocusState(focused, false);
  if (self.IsAlive() && guard.IsAlive() && !(focused->HasVisibility() && !focused->IsVisible())) {
    RememberFocus(focused);
  }
}

void ContainerView::RestoreFocus(View* except) {
  if (m_focusedChild != nullptr || !m_rememberedFocus.IsAlive()) {
    return;
  }
  View* view = m_rememberedView;
  m_rememberedFocus.Detach();
  m_rememberedView = nullptr;
  if (view != except && !view->m_hasFocus && view->FindFocusScope() == this &&
      (!view->HasVisibility() || view->IsVisible())) {
    SetFocusState(view, true);
  }
}

void ContainerView::SetFocusState(View* view, bool give) {
  LifetimeGuard scopeGuard(&Lifetime());
  LifetimeGuard viewGuard(&view->Lifetime());
  if (!give) {
    view->OnFocusChanged(false);
    if (viewGuard.IsAlive()) {
      view->m_hasFocus = false;
      if (view->m_parent != nullptr) {
        view->m_parent->NotifyParent(view, nullptr, false);
      }
      if (viewGuard.IsAlive()) {
        view->m_focusOwner = nullptr;
      }
    }
    // The view told of its loss may have given the focus to another view
    // (its destruction restores the remembered focus): that one keeps it.
    if (scopeGuard.IsAlive() && m_focusedChild == view) {
      m_focusedChild = nullptr;
    }
    return;
  }
  if (view == this) {
    return;
  }
  // A view whose ancestor moved keeps the focus of its old scope; it has
  // one scope at a time, so that scope lets go of it.
  ContainerView* previousOwner = view->m_focusOwner;
  if (previousOwner != nullptr && previousOwner != this && previousOwner->m_focusedChild == view) {
    previousOwner->m_focusedChild = nullptr;
  }
  // A scope's focus is one view's. One that holds it here took it back
  // while it was being saved (a view destroyed in its own loss callback
  // restores the remembered focus), and lets go unheard.
  View* holder = m_focusedChild;
  if (holder != nullptr && holder != view && holder->m_focusOwner == this) {
    holder->m_hasFocus = false;
    holder->m_focusOwner = nullptr;
  }
  view->m_focusOwner = this;
  m_focusedChild = view;
  view->OnFocusChanged(true);
  if (!viewGuard.IsAlive()) {
    // Died before it was marked focused, so its destructor did not let go.
    if (scopeGuard.IsAlive() && m_focusedChild == view) {
      m_focusedChild = nullptr;
    }
    return;
  }
  if (scopeGuard.IsAlive() && m_focusedChild == view) {
    view->m_hasFocus = true;
    if (view->m_parent != nullptr) {
      view->m_parent->NotifyParent(view, nullptr, true);
    }
  }
}

void ContainerView::NotifyParent(View* focused, View* /*via*/, bool gained) {
  ContainerView* parent = GetParent();
  if (parent != nullptr && !parent->IsFocusScope()) {
    parent->NotifyParent(focused, this, gained);
  }
}

}  // namespace nubrio
