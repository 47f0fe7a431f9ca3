/*
 * Owns the platform window behind the surface and turns its messages into view operations.
 * WM_CREATE stores the surface pointer in the window's user data; WindowProc fetches it for later
 * messages and passes them to HandleMessage, which handles pointer, paint, size and focus messages
 * and leaves the rest to the platform. Pointer positions go through the attached scroller, if
 * there is one, before the views see them. Invalidate asks the platform for a later repaint, while
 * InvalidateRect records an area already drawn, for the scroller and the redirect target.
 */
#include "gui/surface/DrawingSurface.h"

#include <algorithm>

#include "gui/surface/AutoScroller.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/shim/DeviceServices.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowClassApi.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowLifetime.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr UINT kClassStyle = 0x800;
constexpr UINT kClassStyleFromVersion51 = 0x20000;
constexpr int kWindowExtraBytes = 32;

// Compares major first, then minor: for (5, 1), version 5.0 fails while 5.1 and 6.0 pass. A failed
// query counts as too old, so the window class goes without the extra style.
bool PlatformVersionAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOW info;
  if (!GetVersionExW(&info)) {
    return false;
  }
  return info.dwMajorVersion > major || (info.dwMajorVersion == major && info.dwMinorVersion >= minor);
}

}  // namespace

DrawingSurface::DrawingSurface(const FontCache* fontTable) : m_fontTable(fontTable) {
  m_font = FontDescriptor{-1, 0, 1};
  m_clip.SetUnbounded();
}

DrawingSurface::~DrawingSurface() {
  // A handle that only came through SetWindowHandle is not destroyed here, because m_windowCreated
  // is set by CreateSurfaceWindow alone. Clearing the user data first keeps messages sent during
  // DestroyWindow from reaching an object that is being torn down.
  if (m_windowCreated && m_window != nullptr) {
    HWND window = m_window;
    m_window = nullptr;
    SetWindowLongW(window, GWL_USERDATA, 0);
    DestroyWindow(window);
  }
  // Comes before the deletion, since GDI does not delete a bitmap that is still selected into a
  // device context.
  FinishDoubleBuffer();
  if (m_doubleBuffer.bitmap != nullptr) {
    DeleteObject(m_doubleBuffer.bitmap);
  }
  FreeStaging();
  m_renderer.Release(false);
  ReleaseFonts(0);
}

bool DrawingSurface::CreateSurfaceWindow(bool popup, DrawingSurface* parent, const Rect& rect, bool disabled) {
  // A second call replaces the window. The old one is detached before it is destroyed, so its last
  // messages cannot act on this surface.
  if (m_windowCreated && m_window != nullptr) {
    HWND old = m_window;
    m_window = nullptr;
    m_windowCreated = false;
    SetWindowLongW(old, GWL_USERDATA, 0);
    DestroyWindow(old);
  }
  // Our platform makes top-level windows only of popup style.
  DWORD style = (popup || m_isTopLevel) ? WS_POPUP : WS_CHILD;
  if (disabled) {
    style |= WS_DISABLED;
  }
  Rect placed = rect;
  // A popup is placed in screen coordinates, but its rect is given in the parent's client area.
  // With that area at (100, 50) on the screen, a rect at (10, 20) moves to (110, 70).
  if (popup && !m_isTopLevel && parent != nullptr && parent->m_window != nullptr) {
    POINT origin{rect.x, rect.y};
    ClientToScreen(parent->m_window, &origin);
    placed.x = origin.x;
    placed.y = origin.y;
  }
  Rect work;
  GetWorkArea(work);
  (void)placed.KeepInside(work);

  WNDCLASSW windowClass;
  windowClass.style = kClassStyle | (PlatformVersionAtLeast(5, 1) ? kClassStyleFromVersion51 : 0);
  windowClass.cbWndExtra = kWindowExtraBytes;
  windowClass.lpfnWndProc = &DrawingSurface::WindowProc;
  windowClass.lpszClassName = kWindowClass;
  (void)RegisterClassW(&windowClass);

  HWND window = nullptr;
  if (m_isTopLevel) {
    // Only the size of the placed rect is used here; a top-level window starts at the screen's
    // origin.
    window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, m_title.GetWide(), style, 0, 0, placed.width,
                             placed.height, nullptr, nullptr, nullptr, this);
  } else {
    HWND parentWindow = parent != nullptr ? parent->m_window : nullptr;
    window = CreateWindowExW(0, kWindowClass, u"", style, placed.x, placed.y, placed.width, placed.height,
                             parentWindow, nullptr, nullptr, this);
  }
  // m_window is not assigned here: WindowProc has already set it from the creation parameter,
  // while CreateWindowExW was still running.
  m_windowCreated = window != nullptr;
  return m_windowCreated;
}

LRESULT DrawingSurface::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* surface = static_cast<DrawingSurface*>(create->lpCreateParams);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(surface));
    if (surface != nullptr) {
      surface->m_window = window;
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    return 0;
  }
  // Null for messages that arrive before WM_CREATE and after the surface has detached itself; both
  // get the platform's default handling.
  auto* surface = reinterpret_cast<DrawingSurface*>(GetWindowLongW(window, GWL_USERDATA));
  if (surface == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return surface->HandleMessage(message, wParam, lParam);
}

LRESULT DrawingSurface::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return OnPointerMessage(message, wParam, lParam);
    case WM_CAPTURECHANGED:
      // When the capture has gone to another window, SetPointerCapture finds nothing to release on
      // the platform side and just frees the view that held it.
      if (GetCapture() != m_window) {
        SetPointerCapture(false);
      }
      return DefWindowProcW(m_window, message, wParam, lParam);
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SIZE: {
      RECT client{};
      GetClientRect(m_window, &client);
      // The reserved strip comes off the height: a client 300 high with 26 reserved leaves 274,
      // and a strip taller than the client leaves 0, never a negative height.
      Rect available{0, 0, client.right - client.left,
                     std::max<std::int32_t>(client.bottom - client.top - m_reservedBottom, 0)};
      Rect rest;
      Arrange(rest, available);
      return 0;
    }
    case WM_SETFOCUS:
      RestoreFocus(nullptr);
      return DefWindowProcW(m_window, message, wParam, lParam);
    case WM_KILLFOCUS:
      SaveFocus();
      return DefWindowProcW(m_window, message, wParam, lParam);
    default:
      return DefWindowProcW(m_window, message, wParam, lParam);
  }
}

LRESULT DrawingSurface::OnPointerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Point point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (m_scroller != nullptr) {
    m_scroller->MapPoint(point, true);
  }
  bool handled = false;
  if (message == WM_MOUSEMOVE) {
    handled = OnPointerMove((wParam & MK_LBUTTON) != 0, point);
    // Read after the handler has run, so a window given up during OnPointerMove is not passed on.
    HWND window = m_window;
    if (window != nullptr) {
      DefWindowProcW(window, message, wParam, lParam);
    }
  } else if (message == WM_LBUTTONDOWN) {
    handled = OnPointerDown(point);
  } else {
    handled = OnPointerUp(point);
  }
  // Zero means handled, as is usual for window messages; 1 tells the caller that no view took the
  // event.
  return handled ? 0 : 1;
}

void DrawingSurface::CapturePointer(bool /*track*/) { SetPointerCapture(true); }

void DrawingSurface::ReleasePointer(std::uint32_t /*argument*/) {
  if (m_window != nullptr && GetCapture() == m_window) {
    SetPointerCapture(false);
  }
}

void DrawingSurface::SetPointerCapture(bool capture) {
  if (capture) {
    if (m_window != nullptr) {
      SetCapture(m_window);
    }
    return;
  }
  // ReleaseCapture makes the platform send WM_CAPTURECHANGED, which can enter this method again
  // before the call returns. By then the window no longer holds the capture, so the inner call
  // goes straight to the base class and the recursion ends.
  if (m_window != nullptr && GetCapture() == m_window) {
    ReleaseCapture();
  }
  // A capture lost to the platform also frees the view that held it.
  ContainerView::SetPointerCapture(false);
}

bool DrawingSurface::SetVisible(bool visible) {
  if (m_window == nullptr) {
    return true;
  }
  if (m_isTopLevel) {
    ShowWindow(m_window, visible ? SW_SHOWNORMAL : SW_HIDE);
    if (visible) {
      SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
  } else {
    // Shows a child window without activating it, so the active window stays as it was.
    ShowWindow(m_window, visible ? SW_SHOWNA : SW_HIDE);
  }
  return true;
}

bool DrawingSurface::HandleKey(const KeyEvent& key) {
  if (m_scroller != nullptr && m_scroller->HandleKey(key)) {
    return true;
  }
  return ContainerView::HandleKey(key);
}

void DrawingSurface::Draw(const Rect* dirty) {
  BeginUpdate(false);
  ContainerView::Draw(dirty);
  EndUpdate();
}

void DrawingSurface::GetTransform(Transform& out, bool raw) {
  // The scroller supplies a transform only while it is active; a raw request, or a scroller that
  // declines, gets the identity.
  if (raw || m_scroller == nullptr || !m_scroller->IsActive() || !m_scroller->GetTransform(out)) {
    out.SetIdentity();
  }
}

void DrawingSurface::SetFocusedChild(View* view) {
  m_settingFocus = true;
  if (m_window != nullptr) {
    platform::SetFocus(m_window);
  }
  if (view->HasFocus()) {
    return;
  }
  ContainerView::SetFocusedChild(view);
  m_settingFocus = false;
}

void DrawingSurface::GetScreenTransform(Transform& out) {
  out.SetIdentity();
  POINT origin{0, 0};
  if (m_window != nullptr && ClientToScreen(m_window, &origin)) {
    out.SetTranslation(Point{origin.x, origin.y});
  }
}

void DrawingSurface::GetClientSize(Size& out, bool raw) {
  RECT client{};
  if (m_window != nullptr) {
    GetClientRect(m_window, &client);
  }
  out = Size{client.right - client.left, std::max<std::int32_t>(client.bottom - client.top - m_reservedBottom, 0)};
  if (!raw && m_scroller != nullptr && m_scroller->IsScrolling()) {
    m_scroller->AdjustClientSize(out);
  }
}

std::int32_t DrawingSurface::GetScreenSizeClass() {
  const ScreenMetrics& screen = GetScreenMetrics();
  if (screen.width < 240 || screen.height < 240) {
    return 0;
  }
  // Both sides must qualify in one orientation: 800 by 400 is class 1, because 400 is too low for
  // the first test and too short for the second.
  if ((screen.width >= 640 && screen.height >= 480) || (screen.width >= 480 && screen.height >= 640)) {
    return 2;
  }
  return 1;
}

void DrawingSurface::GetWorkArea(Rect& out) {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
    area = WorkArea();
  }
  out = Rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void DrawingSurface::StopScroller() {
  if (m_scroller != nullptr) {
    m_scroller->Stop();
  }
}

void DrawingSurface::FlushScroller() {
  if (m_scroller != nullptr) {
    m_scroller->FlushDirty();
  }
}

void DrawingSurface::AddScrollerDirty(const Rect* rect, bool shifted) {
  if (m_scroller != nullptr) {
    m_scroller->AddDirtyRect(rect, shifted);
  }
}

void DrawingSurface::ScrollerAction(std::uint32_t action) {
  if (m_scroller != nullptr) {
    m_scroller->HandleAction(action);
  }
}

void DrawingSurface::MapScrollerRect(Rect& rect, bool toPage) {
  if (m_scroller != nullptr) {
    m_scroller->MapRect(rect, toPage);
  }
}

void DrawingSurface::Invalidate(const Rect* rect) {
  if (m_window == nullptr) {
    return;
  }
  if (rect == nullptr) {
    AddScrollerDirty(nullptr, false);
    platform::InvalidateRect(m_window, nullptr, FALSE);
    return;
  }
  // The caller's rect is in page coordinates; the scroller maps it to where that part of the page
  // now stands in the window.
  Rect mapped = *rect;
  MapScrollerRect(mapped, false);
  AddScrollerDirty(&mapped, false);
  RECT area{mapped.x, mapped.y, static_cast<LONG>(mapped.Right()), static_cast<LONG>(mapped.Bottom())};
  platform::InvalidateRect(m_window, &area, FALSE);
}

// Makes no platform call, so it causes no WM_PAINT. The rect is relative to the viewport origin,
// which is added before recording: with the origin at (100, 40), a rect at (5, 5) is noted at
// (105, 45).
void DrawingSurface::InvalidateRect(const Rect* rect) {
  if (rect == nullptr) {
    AddScrollerDirty(nullptr, false);
    if (m_redirectTarget != nullptr) {
      m_redirectTarget->dirty = Rect{0, 0, m_redirectTarget->size.width, m_redirectTarget->size.height};
    }
    return;
  }
  Rect shifted = *rect;
  shifted.x += m_viewport.x;
  shifted.y += m_viewport.y;
  AddScrollerDirty(&shifted, true);
  if (m_redirectTarget != nullptr) {
    m_redirectTarget->dirty.UnionWith(shifted);
  }
}

}  // namespace nubrio
