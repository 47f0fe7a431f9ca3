/*
 * Opens a popup list beside an anchor rectangle and blocks until a row is chosen or the list
 * closes. RunDropList sizes and places the window, captures the mouse and runs RunPopupLoop with a
 * DropList as its handler. Keys reach DropList::OnKey and mouse messages reach DropListProc; both
 * move the hot row through Show and finish by setting done, with chosen set first when there is a
 * choice. The DropList lives on RunDropList's stack and the window holds a bare pointer to it, so
 * the window has to be gone before the function returns.
 */
#include "platform/ctl/DropList.h"

#include <algorithm>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/PopupLoop.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kClassName = u"nubrioDropList";

struct DropList final : PopupHandler {
  const std::vector<std::u16string>* texts = nullptr;
  HFONT font = nullptr;
  int hot = -1;
  int top = 0;
  int visibleRows = 1;
  int rowHeight = 1;
  int chosen = -1;
  bool done = false;
  HWND window = nullptr;

  // The window test ends the loop also when the window is destroyed from outside, for instance
  // along with its owner.
  [[nodiscard]] bool Done() const override { return done || !IsWindow(window); }

  void Show(int index) {
    const int count = static_cast<int>(texts->size());
    // Moves past either end stop at the first or last row. The clamp needs at least one text,
    // which RunDropList ensures by returning early for an empty list.
    hot = std::clamp(index, 0, count - 1);
    if (hot < top) {
      top = hot;
    } else if (hot >= top + visibleRows) {
      // Scrolls just far enough to make the row the last one shown: with 5 visible rows and top 0,
      // row 7 gives top 3, showing rows 3 to 7.
      top = hot - visibleRows + 1;
    }
    InvalidateRect(window, nullptr, FALSE);
  }

  void OnKey(UINT key) override {
    const int count = static_cast<int>(texts->size());
    switch (key) {
      case VK_UP: Show(hot - 1); break;
      case VK_DOWN: Show(hot + 1); break;
      case VK_PRIOR: Show(hot - visibleRows); break;
      case VK_NEXT: Show(hot + visibleRows); break;
      case VK_HOME: Show(0); break;
      case VK_END: Show(count - 1); break;
      case VK_RETURN:
      case VK_SPACE:
        chosen = hot;
        done = true;
        break;
      case VK_ESCAPE:
      case VK_F4:
      // Closes with chosen still -1, which the caller gets as no choice.
      case VK_TAB: done = true; break;
      default: break;
    }
  }

  [[nodiscard]] int RowAt(int y) const {
    const int row = top + y / rowHeight;
    // y counts from the top of the first row, below the border. The test y >= 0 is needed because
    // -1 / rowHeight truncates to 0 and would hit the top row.
    return y >= 0 && row < static_cast<int>(texts->size()) && row < top + visibleRows ? row : -1;
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ old = SelectObject(hdc, font);
    FillSolid(hdc, client, kFaceColor);
    for (int row = top; row < top + visibleRows && row < static_cast<int>(texts->size()); ++row) {
      RECT box{1, 1 + (row - top) * rowHeight, client.right - 1, 1 + (row - top + 1) * rowHeight};
      if (row == hot) {
        FillSolid(hdc, box, FocusColor());
      }
      DrawLabel(hdc, (*texts)[static_cast<size_t>(row)], RECT{box.left + 3, box.top, box.right, box.bottom}, DT_LEFT,
                row == hot ? kFaceColor : kTextColor);
    }
    FrameSolid(hdc, client, kFrameColor);
    SelectObject(hdc, old);
    EndPaint(window, &paint);
  }
};

LRESULT DropListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongW(window, GWL_USERDATA,
                   reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    return 0;
  }
  auto* list = reinterpret_cast<DropList*>(GetWindowLongW(window, GWL_USERDATA));
  if (list == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const int x = GET_X_LPARAM(lParam);
  // Takes off the one-pixel border above the rows, matching the offset in Paint; the RectContains
  // calls add it back to test against the client area.
  const int y = GET_Y_LPARAM(lParam) - 1;
  RECT client;
  GetClientRect(window, &client);
  switch (message) {
    case WM_PAINT: list->Paint(); return 0;
    // Paint fills the whole client area itself, so erasing first would just add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
      if (!RectContains(client, x, y + 1)) {
        if (message == WM_LBUTTONDOWN) {
          // The capture brings in presses outside the list too, and such a press closes it. A
          // release outside is ignored, so letting go of a button over the box leaves the list
          // open.
          list->done = true;
        }
      } else if (list->RowAt(y) >= 0 && list->RowAt(y) != list->hot) {
        list->Show(list->RowAt(y));
      }
      return 0;
    case WM_LBUTTONUP:
      if (RectContains(client, x, y + 1) && list->RowAt(y) >= 0) {
        list->chosen = list->RowAt(y);
        list->done = true;
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window closes the list, since it would no longer hear
      // presses outside itself.
      if (reinterpret_cast<HWND>(lParam) != window) {
        list->done = true;
      }
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int RunDropList(HWND owner, const RECT& anchor, const std::vector<std::u16string>& texts, int selection, HFONT font) {
  if (texts.empty()) {
    return -1;
  }
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &DropListProc;
  windowClass.lpszClassName = kClassName;
  (void)RegisterClassW(&windowClass);

  DropList list;
  list.texts = &texts;
  list.font = font;
  list.rowHeight = LineHeight(owner) + ScaleToScreen(4);
  const RECT work = WorkArea();
  const int below = work.bottom - anchor.bottom;
  const int above = anchor.top - work.top;
  // The 2 pixels are the top and bottom border. With a work area from 0 to 600 and the box at 400
  // to 420, there are 180 below and 400 above, so room is 398; rows of 20 allow 19. Thirty texts
  // then take 382 pixels and open above at y = 18, while five take 102 and open below at 420.
  const int room = std::max(below, above) - 2;
  list.visibleRows = std::clamp(room / list.rowHeight, 1, static_cast<int>(texts.size()));
  const int height = list.visibleRows * list.rowHeight + 2;
  const int y = below >= height || below >= above ? anchor.bottom : anchor.top - height;
  list.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, u"", WS_POPUP, anchor.left, y,
                                anchor.right - anchor.left, height, owner, nullptr, nullptr, &list);
  if (list.window == nullptr) {
    return -1;
  }
  ShowWindow(list.window, SW_SHOWNA);
  // Comes after visibleRows and the window are set, as Show uses both. A selection of -1 starts on
  // row 0, but nothing counts as chosen until the user confirms it.
  list.Show(std::max(selection, 0));
  SetCapture(list.window);
  RunPopupLoop(list);
  if (IsWindow(list.window)) {
    if (GetCapture() == list.window) {
      ReleaseCapture();
    }
    DestroyWindow(list.window);
  }
  return list.chosen;
}

}  // namespace nubrio::platform
