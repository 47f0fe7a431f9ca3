/*
 * Opens a popup by saving the pixels under it and drawing over them, and closes it by putting them
 * back. SetVisible goes through SetOpen, which ignores a request for the present state and
 * otherwise runs Open or Close. The pointer handlers, a broadcast of code 0 and the destructor
 * close by the same path. Callbacks and closing itself may end the popup's life, which is why
 * several steps ask a LifetimeGuard before going on.
 */
#include "gui/view/PopupView.h"

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

PopupView::PopupView(ContainerView* host, bool deleteOnClose, bool closeWhenPointerLeaves)
    : m_deleteOnClose(deleteOnClose), m_closeWhenPointerLeaves(closeWhenPointerLeaves) {
  if (host != nullptr) {
    (void)SetHost(host);
  }
}

PopupView::~PopupView() {
  // Close would otherwise delete an object that is already being destroyed.
  m_deleteOnClose = false;
  SetVisible(false);
  m_savedScreen.Free();
}

bool PopupView::SetHost(ContainerView* host) {
  m_host = host;
  return SetParent(host);
}

bool PopupView::SetVisible(bool open) { return SetOpen(open); }

bool PopupView::SetOpen(bool open) {
  if (open == m_open) {
    return true;
  }
  if (open) {
    Open();
  } else {
    Close();
  }
  return true;
}

void PopupView::Open() {
  if (m_host != nullptr) {
    LifetimeGuard self(&Lifetime());
    // Sent while this popup still counts as closed: code 0 closes an open popup, and this one must
    // not close itself.
    m_host->OnBroadcast(0);
    if (!self.IsAlive()) {
      return;
    }
  }
  m_open = true;
  NotifyCovered(true);
  DrawingSurface* surface = BeginUpdate(false);
  // The pixels must be saved before Draw covers them.
  if (surface != nullptr) {
    if (m_modal && !m_noFocus) {
      surface->SaveFocus();
    }
    (void)surface->SaveScreen(m_savedScreen, m_rect);
  }
  EndUpdate();
  if (m_modal) {
    CapturePointer(false);
  }
  Draw(nullptr);
  OnOpened();
}

void PopupView::Close() {
  LifetimeGuard self(&Lifetime());
  OnClosing();
  if (!self.IsAlive()) {
    return;
  }
  m_closeOnPointerUp = false;
  // A view of the popup that holds the focus lets it go, so that the view
  // that had it before the popup opened takes the keys again.
  if (View* focused = HasFocus() ? this : FindFocusedView()) {
    focused->KillFocus();
    if (!self.IsAlive()) {
      return;
    }
  }
  if (m_modal) {
    ReleasePointer(0);
  }
  NotifyCovered(false);
  m_open = false;
  DrawingSurface* surface = BeginUpdate(false);
  // When the saved pixels cannot be put back, the surface has to be repainted instead.
  if (surface != nullptr && !surface->RestoreScreen(m_savedScreen, m_rect, true)) {
    surface->Invalidate(nullptr);
  }
  m_savedScreen.Free();
  EndUpdate();
  if (surface != nullptr) {
    surface->FlushScroller();
  }
  // This comes last, since no member may be touched after it. The handlers that close the popup
  // return without using it again.
  if (m_deleteOnClose) {
    delete this;
  }
}

bool PopupView::AcceptsPointer(const Point& point) {
  if (!m_open || !m_modal) {
    return false;
  }
  // Without m_closeWhenPointerLeaves every point is accepted, so that taps outside the popup reach
  // it and can close it. With it, only the anchor and the hit rectangle count.
  return !m_closeWhenPointerLeaves || m_anchorRect.ContainsPoint(point) || m_hitRect.ContainsPoint(point);
}

bool PopupView::OnPointerDown(const Point& point) {
  LifetimeGuard self(&Lifetime());
  bool handled = ContainerView::OnPointerDown(point);
  if (handled || !self.IsAlive()) {
    return handled;
  }
  if (m_modal && m_open && HasCapture()) {
    // The popup keeps the pointer until the pen comes up and closes then,
    // so that no part of the tap reaches the views below it.
    m_closeOnPointerUp = true;
    return true;
  }
  SetVisible(false);
  return false;
}

bool PopupView::OnPointerMove(bool buttonDown, const Point& point) {
  // Only a move with no button down closes the popup; a drag may leave the area.
  if (m_closeWhenPointerLeaves && !buttonDown && !AcceptsPointer(point)) {
    SetVisible(false);
    return true;
  }
  return ContainerView::OnPointerMove(buttonDown, point);
}

bool PopupView::OnPointerUp(const Point& point) {
  // Tested before the children are asked, so that they do not see the end of a tap that none of
  // them took. Close clears the flag.
  if (m_closeOnPointerUp) {
    SetVisible(false);
    return true;
  }
  LifetimeGuard self(&Lifetime());
  bool handled = ContainerView::OnPointerUp(point);
  // Holds the capture again after a child released it, but only while
  // open: a popup that a child closed must not swallow the taps after.
  if (self.IsAlive() && m_open && m_modal) {
    CapturePointer(false);
  }
  return handled;
}

void PopupView::OnBroadcast(std::uint32_t code) {
  LifetimeGuard self(&Lifetime());
  ContainerView::OnBroadcast(code);
  if (self.IsAlive() && code == 0) {
    SetVisible(false);
  }
}

Rect& PopupView::Arrange(Rect& out, const Rect& available) {
  out = available;
  return out;
}

bool PopupView::Intersects(const Rect& rect) { return m_open && m_rect.Intersects(rect); }

bool PopupView::GetOpaqueRect(Rect& out) {
  out = m_rect;
  return m_open;
}

Rect PopupView::MapIntoHost(const Rect& r, View* view, bool includeSelf) {
  Transform transform;
  if (view != nullptr) {
    view->MapTransformToAncestor(includeSelf, true, m_host, transform);
  }
  return transform.MapRect(r);
}

// The placement is also the hit area; the anchor area is set apart from it by SetAnchorRect.
void PopupView::PlaceAt(const Rect& r, View* view, bool includeSelf) {
  m_rect = MapIntoHost(r, view, includeSelf);
  m_hitRect = m_rect;
}

void PopupView::SetAnchorRect(const Rect& r, View* view, bool includeSelf) {
  m_anchorRect = MapIntoHost(r, view, includeSelf);
}

void PopupView::GetScreenRect(Rect& out, View* view) {
  Size size;
  if (auto* surface = dynamic_cast<DrawingSurface*>(m_host)) {
    surface->GetClientSize(size, false);
  }
  Transform transform;
  if (view != nullptr) {
    view->MapTransformToAncestor(true, false, m_host, transform);
  }
  // The transform leads from the view to the host, so its inverse brings the client area into the
  // view's coordinates.
  out = transform.Invert().MapRect(Rect{0, 0, size.width, size.height});
}

}  // namespace nubrio
