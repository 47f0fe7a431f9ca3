#include "platform/ctl/MessageBoxWindow.h"

#include <algorithm>
#include <string>

#include "platform/ctl/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kClassName = u"nubrioMessageBox";
constexpr COLORREF kCaptionColor = RGB(49, 106, 197);
constexpr int kPadding = 6;

struct BoxState {
  std::u16string caption;
  std::u16string text;
  bool hasCancel = false;
  int answer = 0;
  RECT captionRect{};
  RECT textRect{};
  RECT okRect{};
  RECT cancelRect{};
};

bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void DrawButton(HDC hdc, const RECT& rect, const WCHAR* label) {
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(LTGRAY_BRUSH));
  Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
  RECT inside = rect;
  DrawTextW(hdc, label, -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND window, const BoxState& state) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  Rectangle(hdc, client.left, client.top, client.right, client.bottom);
  HBRUSH captionBrush = CreateSolidBrush(kCaptionColor);
  RECT bar = state.captionRect;
  FillRect(hdc, &bar, captionBrush);
  DeleteObject(captionBrush);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(255, 255, 255));
  RECT captionText = bar;
  captionText.left += kPadding;
  DrawTextW(hdc, state.caption.c_str(), -1, &captionText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(hdc, RGB(0, 0, 0));
  RECT body = state.textRect;
  DrawTextW(hdc, state.text.c_str(), -1, &body, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  DrawButton(hdc, state.okRect, u"OK");
  if (state.hasCancel) {
    DrawButton(hdc, state.cancelRect, u"Cancel");
  }
  EndPaint(window, &paint);
}

void Answer(HWND window, BoxState& state, int answer) {
  state.answer = answer;
  // Wakes the nested loop, which looks at the answer after each message.
  PostMessageW(window, WM_NULL, 0, 0);
}

LRESULT BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongW(window, GWL_USERDATA));
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_LBUTTONUP: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (Contains(state->okRect, point)) {
        Answer(window, *state, IDOK);
      } else if (state->hasCancel && Contains(state->cancelRect, point)) {
        Answer(window, *state, IDCANCEL);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        Answer(window, *state, IDOK);
      } else if (wParam == VK_ESCAPE) {
        Answer(window, *state, state->hasCancel ? IDCANCEL : IDOK);
      }
      return 0;
    case WM_CLOSE: Answer(window, *state, state->hasCancel ? IDCANCEL : IDOK); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Places the parts for the text's measured height in a box of the width.
RECT LayOut(BoxState& state, int width) {
  HDC screen = GetDC(nullptr);
  TEXTMETRICW metrics;
  GetTextMetricsW(screen, &metrics);
  int line = std::max<int>(metrics.tmHeight, 8);
  RECT measure{0, 0, width - 2 * kPadding, 0};
  DrawTextW(screen, state.text.c_str(), -1, &measure, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  ReleaseDC(nullptr, screen);
  int textHeight = std::max<int>(measure.bottom - measure.top, line);
  int buttonHeight = line + kPadding;
  int buttonWidth = std::min(width / 3, line * 4);
  state.captionRect = RECT{1, 1, width - 1, 1 + line + kPadding};
  state.textRect = RECT{kPadding, state.captionRect.bottom + kPadding, width - kPadding,
                        state.captionRect.bottom + kPadding + textHeight};
  int buttonsTop = state.textRect.bottom + kPadding;
  int buttons = state.hasCancel ? 2 : 1;
  int left = (width - buttons * buttonWidth - (buttons - 1) * kPadding) / 2;
  state.okRect = RECT{left, buttonsTop, left + buttonWidth, buttonsTop + buttonHeight};
  state.cancelRect = RECT{state.okRect.right + kPadding, buttonsTop, state.okRect.right + kPadding + buttonWidth,
                          buttonsTop + buttonHeight};
  return RECT{0, 0, width, buttonsTop + buttonHeight + kPadding};
}

}  // namespace

int RunMessageBoxWindow(HWND owner, const WCHAR* text, const WCHAR* caption, bool hasCancel) {
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &BoxProc;
  windowClass.lpszClassName = kClassName;
  (void)RegisterClassW(&windowClass);

  BoxState state;
  state.caption = caption;
  state.text = text;
  state.hasCancel = hasCancel;
  RECT work = WorkArea();
  int workWidth = work.right - work.left;
  int width = std::max(std::min(workWidth - 2 * kPadding, workWidth * 9 / 10), 32);
  RECT size = LayOut(state, width);
  int height = std::min<int>(size.bottom, work.bottom - work.top);
  int x = work.left + (workWidth - width) / 2;
  int y = work.top + (work.bottom - work.top - height) / 2;
  HWND box = CreateWindowExW(WS_EX_TOPMOST, kClassName, caption, WS_POPUP | WS_VISIBLE, x, y, width, height,
                             owner, nullptr, nullptr, &state);
  if (box == nullptr) {
    return hasCancel ? IDCANCEL : IDOK;
  }
  bool ownerWasEnabled = owner != nullptr && IsWindow(owner) && !EnableWindow(owner, FALSE);
  SetFocus(box);
  MSG msg;
  bool quit = false;
  while (state.answer == 0 && IsWindow(box)) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (ownerWasEnabled && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
  }
  if (IsWindow(box)) {
    DestroyWindow(box);
  }
  if (quit) {
    // The outer loop must see the end as well.
    PostQuitMessage(static_cast<int>(msg.wParam));
  }
  if (owner != nullptr && IsWindow(owner)) {
    SetForegroundWindow(owner);
  }
  if (state.answer == 0) {
    return hasCancel ? IDCANCEL : IDOK;
  }
  return state.answer;
}

}  // namespace nubrio::platform
