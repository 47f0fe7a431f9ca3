// BUTTON: push buttons, check boxes, radio buttons and group boxes. A tap
// (down and up inside) or Space clicks; check boxes and radio buttons of
// the automatic kinds change their state as they are clicked.

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/SystemClasses.h"

namespace nubrio::platform {

namespace {

// What a button keeps between messages. tracking means the stylus went down on the button and has
// not been released or lost; pushed then says whether it is over the button now, which decides if
// the release clicks.
struct ButtonState final : ControlState {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool tracking = false;
};

DWORD Kind(HWND window) { return StyleOf(window) & BS_TYPEMASK; }

bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Unchecks the automatic radio buttons of the same group (the siblings up
// to the next WS_GROUP).
void UncheckGroup(HWND window) {
  HWND parent = GetParent(window);
  if (parent == nullptr) {
    return;
  }
  for (HWND sibling : ChildWindows(parent)) {
    // Radio buttons of the plain kind are left alone: their owner sets their state.
    if (sibling != window && Kind(sibling) == BS_AUTORADIOBUTTON && SameRadioGroup(window, sibling)) {
      // A message rather than a direct change, as the state belongs to the sibling, which also
      // redraws itself.
      SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

void Click(HWND window, ButtonState& state) {
  switch (Kind(window)) {
    // An indeterminate box is not BST_CHECKED, so a click makes it checked.
    case BS_AUTOCHECKBOX: SendMessageW(window, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Goes round unchecked, checked, indeterminate: 0 to 1, 1 to 2, and (2 + 1) % 3 back to 0.
    case BS_AUTO3STATE: SendMessageW(window, BM_SETCHECK, (state.check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      // The siblings are cleared first, so the group does not show two checked buttons in between.
      UncheckGroup(window);
      SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default: break;
  }
  // Sent last, for every kind, so that a handler that asks for the check state gets the new one.
  // The plain kinds reach this with their state unchanged.
  NotifyCommand(window, BN_CLICKED);
}

void PaintBox(HDC hdc, const RECT& box, bool radio, WPARAM check, COLORREF frame) {
  FillSolid(hdc, box, kFaceColor);
  FrameSolid(hdc, box, frame);
  const int side = box.right - box.left;
  if (check == BST_INDETERMINATE) {
    FillSolid(hdc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, kFrameColor);
  } else if (check == BST_CHECKED && radio) {
    // The radio mark is a square of the middle third: for a side of 13 it runs from 4 to 9.
    FillSolid(hdc, RECT{box.left + side / 3, box.top + side / 3, box.right - side / 3, box.bottom - side / 3}, kTextColor);
  } else if (check == BST_CHECKED) {
    // A tick of two strokes, two pixels thick.
    const int unit = std::max(side / 12, 1);
    // The short stroke goes down to the right. For a side of 13 (unit 1), x runs from 3 to 6 and
    // the top of each piece from 5 to 8.
    for (int i = 0; i <= side / 4; ++i) {
      int x = box.left + side / 4 + i;
      int y = box.top + side / 2 + i - unit;
      FillSolid(hdc, RECT{x, y, x + unit, y + 2 * unit}, kTextColor);
    }
    // The long stroke goes up from where the short one ended: for a side of 13, x runs from 6 to
    // 11 and the top from 8 to 3.
    for (int i = 0; i <= side / 2 - 1; ++i) {
      int x = box.left + side / 2 + i;
      int y = box.top + side * 3 / 4 - i - unit;
      FillSolid(hdc, RECT{x, y, x + unit, y + 2 * unit}, kTextColor);
    }
  }
}

void Paint(HWND window, ButtonState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  const DWORD kind = Kind(window);
  const bool focused = HasFocus(window);
  const COLORREF textColor = IsEnabled(window) ? kTextColor : kDisabledTextColor;
  const std::u16string text = WindowText(window);
  if (kind == BS_OWNERDRAW) {
    // The parent draws it all.
    DRAWITEMSTRUCT draw;
    // The structure lives on the stack, which is enough because SendMessageW returns after the
    // parent has handled it. The parent must not keep the pointer.
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = static_cast<UINT>(GetWindowLongW(window, GWL_ID));
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (state.pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (IsEnabled(window) ? 0 : ODS_DISABLED);
    draw.hwndItem = window;
    draw.hDC = hdc;
    draw.rcItem = client;
    SendMessageW(GetParent(window), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  FillSolid(hdc, client, kFaceColor);
  if (IsCheckKind(kind) || IsRadioKind(kind)) {
    // The box shrinks to the height of a low control and is centred in a higher one: 13 in a
    // height of 21 starts at 4.
    const int side = std::min<int>(ScaleToScreen(13), client.bottom - client.top);
    const int top = (client.bottom - client.top - side) / 2;
    PaintBox(hdc, RECT{1, top, 1 + side, top + side}, IsRadioKind(kind), state.check,
             focused ? FocusColor() : kFrameColor);
    RECT label{side + ScaleToScreen(5), 0, client.right, client.bottom};
    DrawLabel(hdc, text, label, DT_LEFT, textColor);
    if (focused) {
      // Focus is a line under the label, as long as the text but cut at the control's edge.
      FillSolid(hdc, RECT{label.left, client.bottom - 1, std::min<LONG>(label.left + TextWidth(window, text), client.right), client.bottom}, FocusColor());
    }
    return;
  }
  if (kind == BS_GROUPBOX) {
    const int half = LineHeight(window) / 2;
    FrameSolid(hdc, RECT{0, half, client.right, client.bottom}, kFrameColor);
    const int width = TextWidth(window, text);
    // The order matters: the frame starts half a line down, so it runs through the middle of the
    // caption; this strip then wipes it out there, and the caption is drawn on the gap.
    FillSolid(hdc, RECT{ScaleToScreen(6), 0, ScaleToScreen(10) + width, 2 * half}, kFaceColor);
    DrawLabel(hdc, text, RECT{ScaleToScreen(8), 0, client.right, 2 * half}, DT_LEFT, textColor);
    return;
  }
  // A push button given BST_CHECKED through BM_SETCHECK stays drawn as pressed after the stylus is
  // up.
  const bool pushed = state.pushed || state.check == BST_CHECKED;
  if (pushed) {
    FillSolid(hdc, client, FocusColor());
  }
  FrameSolid(hdc, client, focused || pushed ? FocusColor() : kFrameColor);
  // A second frame inside the first makes the focus two pixels thick. A pressed button is already
  // filled with that colour.
  if (focused && !pushed) {
    FrameSolid(hdc, RECT{1, 1, client.right - 1, client.bottom - 1}, FocusColor());
  }
  DrawLabel(hdc, text, client, DT_CENTER, pushed ? kFaceColor : textColor);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<ButtonState>());
    return 0;
  }
  // There is no state before WM_CREATE has attached it, so messages that come earlier take the
  // default path.
  auto* state = StateOf<ButtonState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_GETDLGCODE: {
      const DWORD kind = Kind(window);
      if (IsRadioKind(kind)) {
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
      }
      return DLGC_BUTTON | (kind == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                      : kind == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    }
    case BM_GETCHECK: return static_cast<LRESULT>(state->check);
    case BM_SETCHECK:
      // Setting the state it already has costs no repaint, which matters when UncheckGroup sends
      // to a whole group. A value above BST_INDETERMINATE counts as checked.
      if (state->check != wParam) {
        state->check = wParam <= BST_INDETERMINATE ? wParam : BST_CHECKED;
        Redraw(window);
      }
      return 0;
    case BM_GETSTATE:
      return static_cast<LRESULT>(state->check) | (state->pushed ? BST_PUSHED : 0) | (HasFocus(window) ? BST_FOCUS : 0);
    case BM_SETSTATE:
      state->pushed = wParam != 0;
      Redraw(window);
      return 0;
    case BM_SETSTYLE:
      // Just the type bits change, on both sides of the mask: a switch from BS_DEFPUSHBUTTON to
      // BS_PUSHBUTTON keeps WS_TABSTOP and the rest.
      SetWindowLongW(window, GWL_STYLE, static_cast<LONG_PTR>((StyleOf(window) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      Redraw(window);
      return 0;
    case BM_CLICK: Click(window, *state); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(window); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && Kind(window) != BS_GROUPBOX) {
        Click(window, *state);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (Kind(window) == BS_GROUPBOX) {
        return 0;
      }
      SetFocus(window);
      // With the capture, moves and the release reach the button even when the stylus has left it.
      SetCapture(window);
      state->tracking = true;
      state->pushed = true;
      Redraw(window);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) {
        RECT client;
        GetClientRect(window, &client);
        const bool inside = RectContains(client, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Redraws as the edge is crossed, not on each move. Sliding back in presses the button
        // again.
        if (inside != state->pushed) {
          state->pushed = inside;
          Redraw(window);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->tracking) {
        // tracking is cleared before ReleaseCapture, which brings WM_CAPTURECHANGED back to this
        // procedure; pushed is saved before it is cleared, as it decides the click.
        state->tracking = false;
        const bool click = state->pushed;
        state->pushed = false;
        ReleaseCapture();
        Redraw(window);
        if (click) {
          // The click comes last: its handler may close the window, and the state is not touched
          // afterwards.
          Click(window, *state);
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press is dropped without a click.
      if (state->tracking && reinterpret_cast<HWND>(lParam) != window) {
        state->tracking = false;
        state->pushed = false;
        Redraw(window);
      }
      return 0;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterButtonClass() { return RegisterControlClass(WC_BUTTON, &ButtonProc); }

}  // namespace nubrio::platform
