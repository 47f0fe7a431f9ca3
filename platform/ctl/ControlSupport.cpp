/*
 * Gives each control a heap state reached through its window's extra bytes, and the drawing,
 * measuring and parent-notifying helpers built on it. A control's procedure attaches the state,
 * handles its own messages and passes the rest to DefControlProc, which stores the font and redraw
 * flag and deletes the state at WM_DESTROY. ControlFont and Redraw read those two fields back, so
 * measuring, painting and invalidating follow what the messages set. After WM_DESTROY the slot is
 * null, and these helpers then fall back on defaults.
 */
#include "platform/ctl/ControlSupport.h"

#include <algorithm>
#include <map>

#include "platform/win/Window.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

HFONT MakeLookFont(bool bold) {
  LOGFONTW font;
  // Adding 36, half of 72, rounds the division to the nearest pixel: at 96 dpi (768 + 36) / 72
  // gives 11. The negative sign asks for character height rather than cell height.
  font.lfHeight = -(8 * GetScreenMetrics().dpi + 36) / 72;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  std::u16string_view face = u"Tahoma";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

// Callers share the returned handle and must not delete it. Density is part of the key, so a
// change of density makes a new pair while handles already given out stay valid.
HFONT CachedLookFont(bool bold) {
  // Fonts live as long as the program: one pair per density seen.
  static auto* fonts = new std::map<std::pair<int, bool>, HFONT>;
  const auto key = std::make_pair(GetScreenMetrics().dpi, bold);
  auto found = fonts->find(key);
  if (found == fonts->end()) {
    found = fonts->emplace(key, MakeLookFont(bold)).first;
  }
  return found->second;
}

}  // namespace

// Takes ownership. A state already in the slot is deleted first, so attaching twice does not leak
// it, but pointers to the old one dangle.
void AttachControlState(HWND window, std::unique_ptr<ControlState> state) {
  DetachControlState(window);
  SetWindowLongW(window, 0, reinterpret_cast<LONG_PTR>(state.release()));
}

ControlState* ControlStateOf(HWND window) {
  return window != nullptr ? reinterpret_cast<ControlState*>(GetWindowLongW(window, 0)) : nullptr;
}

void DetachControlState(HWND window) {
  delete ControlStateOf(window);
  // Clearing the slot lets messages that arrive after WM_DESTROY find null instead of a deleted
  // state.
  SetWindowLongW(window, 0, 0);
}

LRESULT DefControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlState* state = ControlStateOf(window);
  switch (message) {
    case WM_SETFONT:
      if (state != nullptr) {
        // Only the handle is kept: the sender still owns the font and must keep it alive while the
        // control uses it.
        state->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0) {
          Redraw(window);
        }
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state != nullptr ? state->font : nullptr);
    case WM_SETREDRAW:
      if (state != nullptr) {
        // Turning the flag back on paints nothing by itself; whoever does so has to invalidate the
        // control afterwards.
        state->redraw = wParam != 0;
      }
      return 0;
    // The default handling runs first, so that the repaint shows the new text or enabled state.
    case WM_ENABLE:
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      Redraw(window);
      return result;
    }
    // Claims the background is done, which avoids flicker but obliges each control to paint its
    // whole client area.
    case WM_ERASEBKGND: return 1;
    // The state is gone when this returns, so a procedure that forwards WM_DESTROY must not touch
    // its state pointer afterwards.
    case WM_DESTROY: DetachControlState(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterControlClass(const WCHAR* name, WNDPROC proc) {
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = name;
  windowClass.cbWndExtra = kControlExtraBytes;
  return RegisterClassW(&windowClass) != 0;
}

COLORREF FocusColor() { return GetSysColor(COLOR_ACTIVECAPTION); }

HFONT LookFont() { return CachedLookFont(false); }

HFONT BoldLookFont() { return CachedLookFont(true); }

// Truncates: 13 pixels at 144 dpi become 19, not 19.5 rounded up.
int ScaleToScreen(int pixels) { return pixels * GetScreenMetrics().dpi / 96; }

HFONT ControlFont(HWND window) {
  ControlState* state = ControlStateOf(window);
  return state != nullptr && state->font != nullptr ? state->font : LookFont();
}

void FillSolid(HDC hdc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

void FrameSolid(HDC hdc, const RECT& rect, COLORREF color) {
  // An empty rectangle would otherwise get edges drawn outside it.
  if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1) {
    return;
  }
  FillSolid(hdc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, color);
  FillSolid(hdc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  FillSolid(hdc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  FillSolid(hdc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void FillArrow(HDC hdc, const RECT& rect, bool up, COLORREF color) {
  // Half the shorter side, at least 3, made odd so that the tip is a single pixel. A 16 by 16 box
  // gives 8 | 1 = 9 wide and 5 rows, placed 3 from the left and 5 from the top.
  const int width = std::max<int>(std::min(rect.right - rect.left, rect.bottom - rect.top) / 2, 3) | 1;
  const int rows = (width + 1) / 2;
  const int left = rect.left + (rect.right - rect.left - width) / 2;
  const int top = rect.top + (rect.bottom - rect.top - rows) / 2;
  for (int row = 0; row < rows; ++row) {
    // Each row loses one pixel per side: pointing down, the 9-wide arrow runs 9, 7, 5, 3, 1;
    // pointing up, the reverse.
    const int inset = up ? rows - 1 - row : row;
    FillSolid(hdc, RECT{left + inset, top + row, left + width - inset, top + row + 1}, color);
  }
}

void DrawLabel(HDC hdc, std::u16string_view text, const RECT& rect, UINT format, COLORREF color) {
  RECT box = rect;
  SetTextColor(hdc, color);
  SetBkMode(hdc, TRANSPARENT);
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as it
  // stands instead of underlining the next letter.
  DrawTextW(hdc, text.data(), static_cast<int>(text.size()), &box, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

int TextWidth(HWND window, std::u16string_view text) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, ControlFont(window));
  SIZE size{};
  INT fit = 0;
  // The extent limit of 0 affects only the fit count, which is ignored; the size still covers the
  // whole text.
  GetTextExtentExPointW(hdc, text.data(), static_cast<int>(text.size()), 0, &fit, nullptr, &size);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  return size.cx;
}

int LineHeight(HWND window) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, ControlFont(window));
  TEXTMETRICW metrics;
  GetTextMetricsW(hdc, &metrics);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  // Never below 1, so the height can be used as a divisor or a step.
  return std::max<int>(metrics.tmHeight, 1);
}

void NotifyCommand(HWND window, UINT code) {
  if (HWND parent = GetParent(window)) {
    // The id takes the low word and the code the high word, so both are cut to 16 bits.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(ControlId(window), code), reinterpret_cast<LPARAM>(window));
  }
}

// The header has to be the first member of any larger record, such as NMUPDOWN, because the parent
// casts its address back. The send is synchronous, so the record may live on the caller's stack.
LRESULT NotifyParent(HWND window, NMHDR& header, UINT code) {
  header.hwndFrom = window;
  header.idFrom = static_cast<UINT_PTR>(ControlId(window));
  header.code = code;
  HWND parent = GetParent(window);
  return parent != nullptr ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

int ControlId(HWND window) { return static_cast<int>(GetWindowLongW(window, GWL_ID)); }

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

bool HasFocus(HWND window) { return window != nullptr && GetFocus() == window; }

// Looks at the window's own style only; a disabled ancestor does not count.
bool IsEnabled(HWND window) { return (StyleOf(window) & WS_DISABLED) == 0; }

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One extra unit makes room for the terminator, which the resize to the copied count then drops.
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> children;
  if (Window* window = WindowManager::Get().Find(parent)) {
    for (Window* child : window->children) {
      // Children on their way out are left out, so they take no part in grouping.
      if (!child->destroying) {
        children.push_back(child);
      }
    }
  }
  return children;
}

namespace {

// Remembers the latest WS_GROUP control up to the window. With A and C starting groups among A, B,
// C, D, B gives A and D gives C; a window not in the list gives null.
HWND GroupStart(const std::vector<HWND>& siblings, HWND window) {
  HWND start = siblings.empty() ? nullptr : siblings.front();
  for (HWND sibling : siblings) {
    if ((StyleOf(sibling) & WS_GROUP) != 0) {
      start = sibling;
    }
    if (sibling == window) {
      return start;
    }
  }
  return nullptr;
}

}  // namespace

bool SameRadioGroup(HWND a, HWND b) {
  HWND parent = GetParent(a);
  if (parent == nullptr || parent != GetParent(b)) {
    return false;
  }
  const std::vector<HWND> siblings = ChildWindows(parent);
  return GroupStart(siblings, a) == GroupStart(siblings, b);
}

void Redraw(HWND window) {
  ControlState* state = ControlStateOf(window);
  // A window without a state counts as redrawing, so it is still invalidated.
  if (state == nullptr || state->redraw) {
    InvalidateRect(window, nullptr, FALSE);
  }
}

ControlPaint::ControlPaint(HWND window) : m_window(window) {
  BeginPaint(window, &m_paint);
  GetClientRect(window, &m_client);
  m_oldFont = SelectObject(m_paint.hdc, ControlFont(window));
  SetBkMode(m_paint.hdc, TRANSPARENT);
}

ControlPaint::~ControlPaint() {
  // The old font goes back before EndPaint, since the device context is not ours after that.
  SelectObject(m_paint.hdc, m_oldFont);
  EndPaint(m_window, &m_paint);
}

}  // namespace nubrio::platform
