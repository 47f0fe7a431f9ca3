/*
 * Painting is driven by state, not by queued messages: Invalidate widens a window's update
 * rectangle, TakePaintMessage or UpdateTree later finds it filled and delivers WM_PAINT, and
 * BeginPaint takes the rectangle and clears it. Until BeginPaint or ValidateRect empties it, the
 * window keeps asking to be painted. Contexts draw into the backing store of the top-level window,
 * shifted by the window's origin there and clipped to its visible region. Both go stale when
 * windows change, so RefreshWindowContexts works them out anew.
 */
#include "platform/win/Paint.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RectMath.h"
#include "platform/win/Compositor.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// The area is in the window's client coordinates and may reach outside; the part outside is cut
// off, and an area wholly outside changes nothing.
void Invalidate(Window* window, const RECT& area, bool erase) {
  RECT part = RectIntersection(area, window->ClientRect());
  if (RectIsEmpty(part)) {
    return;
  }
  // One rectangle has to cover both the old and the new area, so two small areas in opposite
  // corners make nearly the whole window invalid.
  window->update = RectUnion(window->update, part);
  window->erasePending = window->erasePending || erase;
  for (Window* child : window->children) {
    if ((child->style & WS_VISIBLE) != 0) {
      // Moves the area into the child's coordinates: {0, 0, 50, 50} over a child at (10, 20)
      // becomes {-10, -20, 40, 30}, which the nested call then clips to the child.
      Invalidate(child, RectOffset(part, -child->rect.left, -child->rect.top), erase);
    }
  }
}

// Parents before children, top-level windows back to front.
Window* FindWindowToPaint(Window* window, const MessageFilter& filter) {
  // Ends the search for the whole subtree, since children of a hidden window are not on the screen
  // either.
  if ((window->style & WS_VISIBLE) == 0 || window->destroying) {
    return nullptr;
  }
  // A window the filter refuses may still have a child it accepts, so the search goes on below.
  if (!RectIsEmpty(window->update) && filter.Accepts(window, WM_PAINT)) {
    return window;
  }
  for (Window* child : window->children) {
    if (Window* found = FindWindowToPaint(child, filter)) {
      return found;
    }
  }
  return nullptr;
}

// What a context of the window may touch: its visible part, within the
// paint area when there is one.
ClipList ContextClip(const Window* window, const RECT* paintArea) {
  ClipList clip = WindowManager::VisibleRegion(window);
  if (paintArea != nullptr) {
    POINT origin = WindowManager::OriginInTopLevel(window);
    // The visible region is in the top-level window's coordinates, the paint area in the window's
    // own, so the area is shifted before the two are intersected.
    clip.Intersect(RectOffset(*paintArea, origin.x, origin.y));
  }
  return clip;
}

HDC WindowContext(Window* window, const RECT* paintArea) {
  Window* top = WindowManager::TopLevelOf(window);
  return CreateWindowDeviceContext(top->backing.get(), window, WindowManager::OriginInTopLevel(window),
                                   ContextClip(window, paintArea), paintArea);
}

void UpdateTree(HWND handle) {
  Window* window = WindowManager::Get().Find(handle);
  if (window == nullptr || !WindowManager::IsShown(window)) {
    return;
  }
  if (!RectIsEmpty(window->update)) {
    SendMessageW(handle, WM_PAINT, 0, 0);
  }
  // The WM_PAINT handler may have destroyed the window, so it is looked up again before its
  // children are read.
  window = WindowManager::Get().Find(handle);
  if (window == nullptr) {
    return;
  }
  // Works on a copy because a child's handler may add or remove siblings; one that has gone is
  // caught by the lookup in the nested call.
  std::vector<Window*> children = window->children;
  for (Window* child : children) {
    UpdateTree(child);
  }
}

}  // namespace

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  WindowManager& manager = WindowManager::Get();
  if (handle == nullptr) {
    for (Window* top : manager.TopLevels()) {
      Invalidate(top, top->ClientRect(), erase != FALSE);
    }
    return TRUE;
  }
  Window* window = manager.Require(handle);
  if (window == nullptr) {
    return FALSE;
  }
  Invalidate(window, rect != nullptr ? *rect : window->ClientRect(), erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return FALSE;
  }
  if (rect == nullptr) {
    window->update = RECT{};
    window->erasePending = false;
    return TRUE;
  }
  // The update area is one rectangle: taking a rectangle out of it keeps
  // what remains only when that is a rectangle too.
  ClipList remaining(window->update);
  // With an update area of {0, 0, 100, 100}, taking out {0, 0, 100, 40} leaves {0, 40, 100, 100}.
  // Taking out the middle leaves several pieces, and the update area then stays as it was: too
  // much is painted rather than too little.
  remaining.Subtract(*rect);
  RECT bounds = remaining.Bounds();
  if (remaining.Empty()) {
    window->update = RECT{};
    window->erasePending = false;
  } else if (remaining.Rects().size() == 1) {
    window->update = bounds;
  }
  return TRUE;
}

BOOL UpdateWindow(HWND handle) {
  if (WindowManager::Get().Require(handle) == nullptr) {
    return FALSE;
  }
  UpdateTree(handle);
  return TRUE;
}

BOOL GdiFlush() {
  PresentIfChanged();
  return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr || paint == nullptr) {
    return nullptr;
  }
  RECT update = window->update;
  bool erase = window->erasePending;
  // Cleared before anything is sent, so that an area invalidated while the background is erased or
  // the window paints is kept for the next WM_PAINT.
  window->update = RECT{};
  window->erasePending = false;
  *paint = PAINTSTRUCT{};
  paint->rcPaint = update;
  paint->hdc = WindowContext(window, &update);
  if (paint->hdc != nullptr && erase) {
    paint->fErase = SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
  }
  return paint->hdc;
}

BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* paint) {
  if (paint != nullptr) {
    DestroyDeviceContext(paint->hdc);
  }
  return TRUE;
}

HDC GetDC(HWND handle) {
  if (handle == nullptr) {
    // No target and an empty clip list.
    return CreateWindowDeviceContext(nullptr, nullptr, POINT{}, ClipList(), nullptr);
  }
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return nullptr;
  }
  return WindowContext(window, nullptr);
}

int ReleaseDC(HWND /*window*/, HDC hdc) {
  DeviceContext* dc = FindDeviceContext(hdc);
  // Contexts of another kind are left alone and answered with 0.
  if (dc == nullptr || dc->kind != DcKind::kWindow) {
    return 0;
  }
  DestroyDeviceContext(hdc);
  return 1;
}

void RefreshWindowContexts() {
  WindowManager& manager = WindowManager::Get();
  for (DeviceContext* dc : WindowDeviceContexts()) {
    Window* window = manager.Find(dc->window);
    if (window == nullptr) {
      continue;
    }
    // The target is a plain pointer to the backing store, so it is fetched again in case the
    // window now has another top-level window or store.
    dc->target = WindowManager::TopLevelOf(window)->backing.get();
    dc->origin = WindowManager::OriginInTopLevel(window);
    dc->systemClip = ContextClip(window, dc->hasPaintArea ? &dc->paintArea : nullptr);
    // Comes last, once the new system clip is in place.
    RecomputeClip(*dc);
  }
}

bool TakePaintMessage(MSG& msg, const MessageFilter& filter) {
  for (Window* top : WindowManager::Get().TopLevels()) {
    if (Window* window = FindWindowToPaint(top, filter)) {
      // The message is made up on the spot, with time and point left at zero, and the update area
      // is not touched here.
      msg = MSG{window, WM_PAINT, 0, 0, 0, {}};
      return true;
    }
  }
  return false;
}

}  // namespace nubrio::platform
