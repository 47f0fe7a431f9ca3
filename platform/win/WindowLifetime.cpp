/*
 * Creation builds a Window, hands it to the WindowManager and then sends WM_CREATE and WM_SIZE
 * before showing it. Destruction marks the whole subtree, gives up its input, destroys owned
 * windows, sends WM_DESTROY and only then retires the objects. A handler may destroy windows
 * during any of these messages, so a handle is looked up again after a message before work on it
 * goes on. DefWindowProcW supplies the behaviour a window procedure leaves to the system.
 */
#include "platform/win/WindowLifetime.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ctl/SystemClasses.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/Shapes.h"
#include "platform/win/DisplayTitle.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Paint.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowManager.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio::platform {

namespace {

// Window texts longer than this are cut.
constexpr size_t kMaxTextLength = 1 << 16;

RECT InitialRect(bool child, int x, int y, int width, int height) {
  if (child) {
    x = x == CW_USEDEFAULT ? 0 : x;
    y = y == CW_USEDEFAULT ? 0 : y;
    width = width == CW_USEDEFAULT ? 0 : width;
    height = height == CW_USEDEFAULT ? 0 : height;
  } else {
    RECT work = WorkArea();
    // For a top-level window a default x settles y as well, and a default width the height; the
    // other value of the pair is then ignored.
    if (x == CW_USEDEFAULT) {
      x = work.left;
      y = work.top;
    }
    if (width == CW_USEDEFAULT) {
      width = work.right - work.left;
      height = work.bottom - work.top;
    }
  }
  LONG left = ClampCoordinate(x);
  LONG top = ClampCoordinate(y);
  // A negative size becomes 0 and a huge one stops at the largest side a pixel buffer may have, so
  // the backing store can match the rectangle.
  return RECT{left, top, left + std::clamp(width, 0, PixelBuffer::kMaxSide),
              top + std::clamp(height, 0, PixelBuffer::kMaxSide)};
}

// Marks the subtree before any message goes out, so that searches such as FindWindowToPaint pass
// over it and a handler's DestroyWindow on a part of it returns FALSE.
void MarkDestroying(Window* window) {
  window->destroying = true;
  for (Window* child : window->children) {
    MarkDestroying(child);
  }
}

// Parents hear WM_DESTROY before their children, while the children can still be found. The list
// of children is read only after the parent's handler has run.
void SendDestroy(HWND handle) {
  SendMessageW(handle, WM_DESTROY, 0, 0);
  Window* window = WindowManager::Get().Find(handle);
  if (window == nullptr) {
    return;
  }
  std::vector<Window*> children = window->children;
  for (Window* child : children) {
    SendDestroy(child);
  }
}

// Runs from the leaves up, so children are retired while their parent is still there. Each
// window's contexts are detached before it goes.
void RetireTree(Window* window) {
  WindowManager& manager = WindowManager::Get();
  if (manager.Find(window) == nullptr) {
    return;
  }
  std::vector<Window*> children = window->children;
  for (Window* child : children) {
    RetireTree(child);
  }
  DetachDeviceContexts(window);
  manager.Retire(window);
}

// Gives up the focus and the capture held inside the window being
// destroyed, telling their holders as the platform does; a child's parent
// takes the focus it held.
void ReleaseInputOf(Window* window) {
  WindowManager& manager = WindowManager::Get();
  if (manager.capture != nullptr && WindowManager::IsInSubtree(manager.capture, window)) {
    ReleaseCapture();
  }
  if (manager.focus != nullptr && WindowManager::IsInSubtree(manager.focus, window)) {
    Window* focus = manager.focus;
    // Cleared before WM_KILLFOCUS is sent; if the handler gives the focus to another window, the
    // test below sees that and leaves it there.
    manager.focus = nullptr;
    SendMessageW(focus, WM_KILLFOCUS, 0, 0);
    Window* parent = window->parent;
    // The parent takes the focus only if it is still alive, shown and in the active top-level
    // window; otherwise no window has it.
    if (parent != nullptr && manager.Find(parent) != nullptr && !parent->destroying && manager.focus == nullptr &&
        manager.active == WindowManager::TopLevelOf(parent) && WindowManager::IsShown(parent)) {
      SetFocus(parent);
    }
  }
}

LRESULT EraseBackground(HWND handle, HDC hdc) {
  Window* window = WindowManager::Get().Find(handle);
  // Without a background brush the answer is 0, which BeginPaint reports to the painter as fErase.
  if (window == nullptr || window->windowClass->background == nullptr) {
    return 0;
  }
  RECT client = window->ClientRect();
  return FillRect(hdc, &client, window->windowClass->background) != 0 ? 1 : 0;
}

LRESULT CopyText(const Window& window, WPARAM capacity, LPARAM buffer) {
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  if (out == nullptr || capacity == 0) {
    return 0;
  }
  // Room for the closing zero is set aside: a capacity of 5 copies at most 4 characters.
  size_t count = std::min<size_t>(window.text.size(), static_cast<size_t>(capacity) - 1);
  std::copy_n(window.text.data(), count, out);
  out[count] = 0;
  return static_cast<LRESULT>(count);
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  WindowManager& manager = WindowManager::Get();
  std::shared_ptr<WindowClass> windowClass = className != nullptr ? manager.FindClass(className) : nullptr;
  // The controls are classes of the system: each session registers them
  // when first asked for.
  if (windowClass == nullptr && className != nullptr && RegisterSystemClass(className)) {
    windowClass = manager.FindClass(className);
  }
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parentWindow = parent != nullptr ? manager.Find(parent) : nullptr;
  bool child = (style & WS_CHILD) != 0;
  // A parent that was named must exist, and a child window cannot do without one.
  if ((parent != nullptr && parentWindow == nullptr) || (child && parentWindow == nullptr)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto window = std::unique_ptr<Window>(new (std::nothrow) Window());
  if (window == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  window->windowClass = windowClass;
  window->proc = windowClass->proc;
  // Created hidden, so the handlers of WM_CREATE and WM_SIZE run before the window can appear;
  // ShowWindow sets it visible further down. The CREATESTRUCTW still carries the style as asked
  // for.
  window->style = style & ~WS_VISIBLE;
  window->exStyle = exStyle;
  // For a child window the menu argument carries its id, the one GetDlgItem looks for.
  window->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
  window->text = windowName != nullptr ? std::u16string(windowName).substr(0, kMaxTextLength) : std::u16string();
  window->rect = InitialRect(child, x, y, width, height);
  window->extraBytes.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  if (child) {
    window->parent = parentWindow;
  } else {
    // An owner is a top-level window, so when a child window is given, the window at its top takes
    // that part.
    window->owner = WindowManager::TopLevelOf(parentWindow);
    // A window of no width or height still gets a store of one pixel, so that contexts have a
    // target.
    window->backing = PixelBuffer::Create(std::max<LONG>(window->Width(), 1), std::max<LONG>(window->Height(), 1),
                                          PixelFormat::kXrgb32, true);
    if (window->backing == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  // The handle is the object's address, taken before ownership moves to the manager and leaves the
  // local pointer empty.
  HWND handle = window.get();
  LONG w = window->Width();
  LONG h = window->Height();
  // The structure lists height before width and top before left.
  CREATESTRUCTW create{param, instance, menu, parent, static_cast<int>(h), static_cast<int>(w),
                       static_cast<int>(window->rect.top), static_cast<int>(window->rect.left),
                       static_cast<LONG>(style), windowName, className, exStyle};
  // Must come before WM_CREATE, whose handler needs a handle that can be found.
  manager.Add(std::move(window));
  if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    // Set after DestroyWindow, whose handlers could otherwise overwrite the error.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The handler may have destroyed the window without answering -1.
  if (!IsWindow(handle)) {
    return nullptr;
  }
  SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
  if ((style & WS_VISIBLE) != 0 && IsWindow(handle)) {
    ShowWindow(handle, SW_SHOW);
  }
  if (!child && (style & WS_POPUP) == 0 && IsWindow(handle)) {
    PublishWindow(handle);
  }
  return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  WindowManager& manager = WindowManager::Get();
  Window* window = manager.Require(handle);
  // Stops a second call made from a handler while the first is running, so the teardown is not
  // started twice.
  if (window == nullptr || window->destroying) {
    return FALSE;
  }
  MarkDestroying(window);
  WithdrawWindow(handle);
  Window* parent = window->parent;
  // Visibility, place and activity are noted now, because they can no longer be asked for once the
  // window is retired. The rectangle is in the parent's client coordinates, as InvalidateRect
  // expects it.
  bool uncoversParent = parent != nullptr && WindowManager::IsShown(window);
  RECT area = window->rect;
  bool wasActive = manager.active == window;
  ReleaseInputOf(window);
  // Collected first, since DestroyWindow changes the list being walked. One that goes together
  // with another owned window fails its lookup and is skipped.
  std::vector<Window*> owned;
  for (Window* top : manager.TopLevels()) {
    if (top->owner == window) {
      owned.push_back(top);
    }
  }
  for (Window* top : owned) {
    DestroyWindow(top);
  }
  SendDestroy(handle);
  RetireTree(window);
  // After the tree is gone, contexts of the remaining windows may reach the parts it had covered.
  RefreshWindowContexts();
  if (uncoversParent && manager.Find(parent) != nullptr) {
    InvalidateRect(parent, &area, TRUE);
  }
  // Activation moves on last, when the destroyed window can no longer be chosen.
  if (wasActive) {
    ActivateFrontWindow();
  }
  return TRUE;
}

BOOL IsWindow(HWND handle) { return WindowManager::Get().Find(handle) != nullptr ? TRUE : FALSE; }

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = WindowManager::Get().Find(handle);
  if (window == nullptr) {
    return 0;
  }
  switch (message) {
    case WM_CLOSE: DestroyWindow(handle); return 0;
    // Draws nothing itself, but BeginPaint erases the background and clears the update area;
    // without that the message loop would find the same window to paint again and again.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(handle, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
      // A window in the tree that already has the focus keeps it.
      if (LOWORD(wParam) != WA_INACTIVE && !WindowManager::IsInSubtree(WindowManager::Get().focus, window)) {
        SetFocus(handle);
      }
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const WCHAR*>(lParam);
      window->text.clear();
      // A null text leaves the window's text empty, and a long one is cut at 65536 characters.
      for (size_t i = 0; text != nullptr && text[i] != 0 && i < kMaxTextLength; ++i) {
        window->text.push_back(text[i]);
      }
      if (!window->IsChild()) {
        RefreshDisplayTitle();
      }
      return TRUE;
    }
    case WM_GETTEXT: return CopyText(*window, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    default: return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) {
    return 0;
  }
  WindowManager& manager = WindowManager::Get();
  // Counts the window procedures now running, nested ones included, so the count must drop again
  // as each one returns.
  ++manager.dispatchDepth;
  LRESULT result = proc(window, message, wParam, lParam);
  --manager.dispatchDepth;
  return result;
}

}  // namespace nubrio::platform
