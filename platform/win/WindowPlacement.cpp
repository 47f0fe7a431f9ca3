/*
 * Moves, sizes, stacks, shows, hides and enables windows, and converts their coordinates to the
 * screen. SetWindowPos is the main path: it works out the target rectangle, lets Place apply it,
 * then restacks, shows or hides, and activates as the flags ask. Children share the backing store
 * of their top-level window, so a change to a child also invalidates what it uncovers in the
 * parent. Window procedures run in the middle of these calls and may destroy the window, hence the
 * repeated IsWindow checks.
 */
#include "platform/win/WindowPlacement.h"

#include <algorithm>

#include "platform/gdi/RectMath.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/WindowLifetime.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

void Uncover(Window* window) {
  // Uses the window's current rectangle, so a move must call this before storing the new one. A
  // top-level window has no parent to repaint.
  if (window->parent != nullptr) {
    InvalidateRect(window->parent, &window->rect, TRUE);
  }
}

void Hide(Window* window) {
  WindowManager& manager = WindowManager::Get();
  Uncover(window);
  window->style &= ~WS_VISIBLE;
  RefreshWindowContexts();
  // Neither the capture nor the focus may stay with a hidden window or anything inside it.
  if (manager.capture != nullptr && WindowManager::IsInSubtree(manager.capture, window)) {
    ReleaseCapture();
  }
  if (manager.focus != nullptr && WindowManager::IsInSubtree(manager.focus, window)) {
    SetFocus(nullptr);
  }
  if (manager.active == window) {
    ActivateFrontWindow();
  }
}

void Restack(Window* window, HWND insertAfter) {
  WindowManager& manager = WindowManager::Get();
  if (window->parent == nullptr) {
    // The style bit changes before the window is restacked, because the manager reads it to choose
    // the group.
    if (insertAfter == HWND_TOPMOST) {
      window->exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
      window->exStyle &= ~WS_EX_TOPMOST;
    }
    if (insertAfter == HWND_BOTTOM) {
      manager.SendToBack(window);
    } else {
      manager.BringToFront(window);
    }
    return;
  }
  std::vector<Window*>& siblings = window->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  // The end of the list is the front. HWND_TOP is null and finds no window, so it keeps this
  // default.
  auto place = siblings.end();
  if (insertAfter == HWND_BOTTOM) {
    place = siblings.begin();
  } else if (Window* above = manager.Find(insertAfter); above != nullptr && above->parent == window->parent) {
    // Inserting at the sibling's position puts the window just behind it: moving C behind B in [A,
    // B, C] gives [A, C, B].
    place = std::find(siblings.begin(), siblings.end(), above);
  }
  siblings.insert(place, window);
  RefreshWindowContexts();
  InvalidateRect(window, nullptr, TRUE);
}

// Moves and sizes; true when the size changed.
bool Place(HWND handle, Window* window, RECT rect) {
  RECT old = window->rect;
  if (RectEquals(old, rect)) {
    return false;
  }
  bool resized = old.right - old.left != rect.right - rect.left || old.bottom - old.top != rect.bottom - rect.top;
  if (window->parent == nullptr) {
    // The backing store is resized before the rectangle is stored, so a failure leaves the window
    // as it was. A side of 0 still gets a store one pixel wide or high, while the rectangle keeps
    // the 0.
    if (resized && !window->backing->Resize(std::max<LONG>(rect.right - rect.left, 1),
                                            std::max<LONG>(rect.bottom - rect.top, 1))) {
      return false;
    }
    window->rect = rect;
    window->backing->Touch();
  } else {
    Uncover(window);
    window->rect = rect;
  }
  RefreshWindowContexts();
  // A top-level window that only moves keeps its pixels; a child has to be drawn again at its new
  // place in the shared store.
  if (resized || window->parent != nullptr) {
    window->update = RECT{};
    InvalidateRect(handle, nullptr, TRUE);
  }
  if (old.left != rect.left || old.top != rect.top) {
    SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  }
  // The WM_MOVE handler may have destroyed the window. A size of 300 by 200 travels as 0x00C8012C,
  // width in the low word.
  if (resized && IsWindow(handle)) {
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
  }
  return resized;
}

}  // namespace

BOOL ShowWindow(HWND handle, int command) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return FALSE;
  }
  // This is the window's own bit; a hidden ancestor does not change the answer.
  bool wasVisible = (window->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE) {
    if (wasVisible) {
      Hide(window);
    }
    return wasVisible ? TRUE : FALSE;
  }
  if (!wasVisible) {
    window->style |= WS_VISIBLE;
    InvalidateRect(handle, nullptr, TRUE);
    if (window->parent == nullptr) {
      window->backing->Touch();
    }
    RefreshWindowContexts();
  }
  if (window->parent == nullptr && command != SW_SHOWNA) {
    ActivateWindow(handle, WA_ACTIVE);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return FALSE;
  }
  // Starting from the current rectangle lets SWP_NOMOVE and SWP_NOSIZE each keep their part.
  RECT rect = window->rect;
  if ((flags & SWP_NOMOVE) == 0) {
    rect = RectOffset(rect, ClampCoordinate(x) - rect.left, ClampCoordinate(y) - rect.top);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    // A negative size becomes 0, so the right edge does not pass left of the left one.
    rect.right = rect.left + std::clamp(width, 0, PixelBuffer::kMaxSide);
    rect.bottom = rect.top + std::clamp(height, 0, PixelBuffer::kMaxSide);
  }
  Place(handle, window, rect);
  if (!IsWindow(handle)) {
    return TRUE;
  }
  if ((flags & SWP_NOZORDER) == 0) {
    Restack(window, insertAfter);
  }
  // Hiding wins when both flags are set. Showing uses SW_SHOWNA so that activation is decided only
  // by the SWP_NOACTIVATE test below.
  if ((flags & SWP_HIDEWINDOW) != 0) {
    ShowWindow(handle, SW_HIDE);
  } else if ((flags & SWP_SHOWWINDOW) != 0) {
    ShowWindow(handle, SW_SHOWNA);
  }
  if (window->parent == nullptr && (flags & SWP_NOACTIVATE) == 0 && (window->style & WS_VISIBLE) != 0) {
    ActivateWindow(handle, WA_ACTIVE);
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/) {
  // The null insertAfter is not read, because SWP_NOZORDER skips restacking.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr || rect == nullptr) {
    return FALSE;
  }
  *rect = window->ClientRect();
  return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr || rect == nullptr) {
    return FALSE;
  }
  POINT origin = WindowManager::ScreenOrigin(window);
  *rect = RECT{origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr || point == nullptr) {
    return FALSE;
  }
  POINT origin = WindowManager::ScreenOrigin(window);
  *point = POINT{ClampCoordinate(int64_t{point->x} + origin.x), ClampCoordinate(int64_t{point->y} + origin.y)};
  return TRUE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return FALSE;
  }
  bool wasDisabled = (window->style & WS_DISABLED) != 0;
  // True when the window is already in the state asked for, for example disabled and enable FALSE;
  // no WM_ENABLE is sent then.
  if (wasDisabled == (enable == FALSE)) {
    return wasDisabled ? TRUE : FALSE;
  }
  if (enable != FALSE) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    WindowManager& manager = WindowManager::Get();
    if (manager.focus != nullptr && WindowManager::IsInSubtree(manager.focus, window)) {
      // Given back when its window is activated again (a modal box's owner
      // once the box went).
      WindowManager::TopLevelOf(window)->lastFocus = manager.focus;
      SetFocus(nullptr);
    }
  }
  SendMessageW(handle, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
  // Find rather than Require, so asking about a dead handle leaves the last error alone.
  Window* window = WindowManager::Get().Find(handle);
  return window != nullptr && WindowManager::IsShown(window) ? TRUE : FALSE;
}

}  // namespace nubrio::platform
