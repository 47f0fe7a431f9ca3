// The controls that show a number in a range: the trackbar (a slider the
// pen drags and the arrows step, telling the parent with WM_HSCROLL or
// WM_VSCROLL), the up-down control (two arrows that step a number and the
// text of a buddy control, asking the parent first with UDN_DELTAPOS) and
// the progress bar.

#include <algorithm>
#include <string>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/SystemClasses.h"

namespace nubrio::platform {

namespace {

// One state serves all three controls: page, line and tracking belong to the trackbar, buddy to
// the up-down control and step to the progress bar. low may be greater than high, and position
// changes only through SetPosition, which keeps it between the two.
struct RangeState final : ControlState {
  int low = 0;
  int high = 100;
  int position = 0;
  int page = 10;
  int line = 1;
  int step = 10;
  HWND buddy = nullptr;
  bool tracking = false;
};

// The limits are sorted first, since std::clamp has no defined result when its lower bound is
// above the upper one.
int Clamp(const RangeState& state, int value) {
  return std::clamp(value, std::min(state.low, state.high), std::max(state.low, state.high));
}

// Redraws only when the number changes. A caller that changes the scale around an unchanged
// position has to ask for the redraw itself. Setting the present position again is how the range
// messages pull it into new limits.
void SetPosition(HWND window, RangeState& state, int value) {
  value = Clamp(state, value);
  if (value != state.position) {
    state.position = value;
    Redraw(window);
  }
}

// Answers WM_CREATE for the three controls; 0 lets the creation go on. From then on StateOf finds
// the state, and until then the procedures fall back to DefWindowProcW.
LRESULT CreateRange(HWND window, int high) {
  auto state = std::make_unique<RangeState>();
  state->high = high;
  AttachControlState(window, std::move(state));
  return 0;
}

// --- trackbar

bool Vertical(HWND window) { return (StyleOf(window) & TBS_VERT) != 0; }

// The thumb's extent along the track. Painting and hit testing both take it from here, so they
// agree on the track's length.
int ThumbSize() { return ScaleToScreen(8); }

// Turns a point into a value, with the thumb's middle under the pen. In a client 208 wide with a
// thumb of 8 the travel is 200; x = 54 gives at = 50, and in a range of 0 to 100 that is (50 * 100
// + 100) / 200 = 25. Points beyond the ends count as the ends.
int ValueAt(HWND window, const RangeState& state, int x, int y) {
  RECT client;
  GetClientRect(window, &client);
  const int length = (Vertical(window) ? client.bottom : client.right) - ThumbSize();
  const int at = (Vertical(window) ? y : x) - ThumbSize() / 2;
  // Without travel or without a range there is nothing to divide, so the answer is low.
  if (length <= 0 || state.high == state.low) {
    return state.low;
  }
  // Half the length is added so that the division rounds to the nearest value, and the product is
  // made in 64 bits because a wide range times the length can pass 32.
  return state.low + static_cast<int>((static_cast<int64_t>(std::clamp(at, 0, length)) * (state.high - state.low) +
                                       length / 2) / length);
}

// Places the thumb by the reverse of the sum in ValueAt: position 25 of 0 to 100 with a travel of
// 200 gives offset 50, so a thumb of 8 has its middle at 54.
void PaintTrackbar(HWND window, const RangeState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  FillSolid(hdc, client, kFaceColor);
  const bool vertical = Vertical(window);
  const int length = (vertical ? client.bottom : client.right) - ThumbSize();
  // At least 1, so that an empty range does not divide by zero.
  const int span = std::max(state.high - state.low, 1);
  const int offset = static_cast<int>(static_cast<int64_t>(state.position - state.low) * std::max(length, 0) / span);
  const COLORREF frame = HasFocus(window) ? FocusColor() : kFrameColor;
  if (vertical) {
    const int mid = client.right / 2;
    // The groove starts and ends half a thumb from the edges, which is as far as the thumb's
    // middle can go.
    FillSolid(hdc, RECT{mid - 1, ThumbSize() / 2, mid + 1, client.bottom - ThumbSize() / 2}, kFrameColor);
    RECT thumb{client.left + 2, offset, client.right - 2, offset + ThumbSize()};
    FillSolid(hdc, thumb, HasFocus(window) ? FocusColor() : kFaceColor);
    FrameSolid(hdc, thumb, frame);
  } else {
    const int mid = client.bottom / 2;
    FillSolid(hdc, RECT{ThumbSize() / 2, mid - 1, client.right - ThumbSize() / 2, mid + 1}, kFrameColor);
    RECT thumb{offset, client.top + 2, offset + ThumbSize(), client.bottom - 2};
    FillSolid(hdc, thumb, HasFocus(window) ? FocusColor() : kFaceColor);
    FrameSolid(hdc, thumb, frame);
  }
}

// Sent after the position is set, so a parent that asks with TBM_GETPOS gets the new value. The
// message has only 16 bits for the position; a larger one has to be asked for.
void TellScroll(HWND window, const RangeState& state, WORD code) {
  if (HWND parent = GetParent(window)) {
    SendMessageW(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, state.position),
                 reinterpret_cast<LPARAM>(window));
  }
}

LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    return CreateRange(window, 100);
  }
  auto* state = StateOf<RangeState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: PaintTrackbar(window, *state); return 0;
    // Without this a dialog would take the arrow keys to move the focus, and WM_KEYDOWN would not
    // see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(window); return 0;
    case TBM_GETPOS: return state->position;
    case TBM_GETRANGEMIN: return state->low;
    case TBM_GETRANGEMAX: return state->high;
    case TBM_SETPOS: SetPosition(window, *state, static_cast<int>(lParam)); return 0;
    case TBM_SETRANGE:
      // The words are signed: 0xFFF6 means -10. The low word holds the lower limit here, unlike in
      // UDM_SETRANGE.
      state->low = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      state->high = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      SetPosition(window, *state, state->position);
      // The thumb's place depends on the range too, so it is drawn again even if the position did
      // not change.
      Redraw(window);
      return 0;
    case TBM_SETRANGEMIN: state->low = static_cast<int>(lParam); SetPosition(window, *state, state->position); return 0;
    case TBM_SETRANGEMAX: state->high = static_cast<int>(lParam); SetPosition(window, *state, state->position); return 0;
    // Never below 1, so that a key press cannot turn into a step of zero or backwards.
    case TBM_SETPAGESIZE: state->page = std::max(static_cast<int>(lParam), 1); return 0;
    case TBM_SETLINESIZE: state->line = std::max(static_cast<int>(lParam), 1); return 0;
    case TBM_SETTICFREQ: return 0;
    case WM_KEYDOWN: {
      int delta = 0;
      // This start value is the code for the right and down arrows; the other keys replace it.
      WORD code = TB_LINEDOWN;
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: delta = -state->line; code = TB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: delta = state->line; break;
        case VK_PRIOR: delta = -state->page; code = TB_PAGEUP; break;
        case VK_NEXT: delta = state->page; code = TB_PAGEDOWN; break;
        default: return DefControlProc(window, message, wParam, lParam);
      }
      SetPosition(window, *state, state->position + delta);
      TellScroll(window, *state, code);
      // A key press is a complete movement, so the end is told at once. The parent is told even
      // when the position was already at its limit.
      TellScroll(window, *state, TB_ENDTRACK);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      // With the capture the drag goes on when the pen leaves the control.
      SetCapture(window);
      state->tracking = true;
      // The press is handled like a first move, so the thumb jumps to the pen at once.
      [[fallthrough]];
    case WM_MOUSEMOVE:
      if (state->tracking) {
        SetPosition(window, *state, ValueAt(window, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        TellScroll(window, *state, TB_THUMBTRACK);
      }
      return 0;
    // The point of release is not used: the position stays where the last press or move put it.
    case WM_LBUTTONUP:
      if (state->tracking) {
        state->tracking = false;
        ReleaseCapture();
        TellScroll(window, *state, TB_ENDTRACK);
      }
      return 0;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

// --- up-down control

void SetBuddyText(HWND window, const RangeState& state) {
  if (state.buddy == nullptr || !IsWindow(state.buddy) || (StyleOf(window) & UDS_SETBUDDYINT) == 0) {
    return;
  }
  const std::string digits = std::to_string(state.position);
  // The digits and the minus sign are plain ASCII, so copying them char by char makes valid
  // UTF-16.
  SetWindowTextW(state.buddy, std::u16string(digits.begin(), digits.end()).c_str());
}

// One step up (1) or down (-1), from a key or a tap. The parent can forbid it, or change its size,
// before anything is altered; then come the position, the buddy's text and last the scroll
// message.
void Step(HWND window, RangeState& state, int direction) {
  // The range may run downwards; "up" always goes towards high.
  const int delta = state.high >= state.low ? direction : -direction;
  // With low 10 and high 0, "up" gives a delta of -1, towards 0.
  NMUPDOWN change;
  change.iPos = state.position;
  change.iDelta = delta;
  // A nonzero answer cancels the step. The parent may also have destroyed the control, after which
  // state must not be touched.
  if (NotifyParent(window, change.hdr, UDN_DELTAPOS) != 0 || !IsWindow(window)) {
    return;
  }
  // iDelta is read back because the parent may have changed it in the notification.
  int next = state.position + change.iDelta;
  // If clamping would change the number, it has left the range: in 0 to 9, a step up from 9 gives
  // 10 and wraps to 0, and a step down from 0 gives 9. Without UDS_WRAP, SetPosition stops it at
  // the limit.
  if ((StyleOf(window) & UDS_WRAP) != 0 && Clamp(state, next) != next) {
    next = next > std::max(state.low, state.high) ? std::min(state.low, state.high) : std::max(state.low, state.high);
  }
  SetPosition(window, state, next);
  SetBuddyText(window, state);
  if (HWND parent = GetParent(window)) {
    SendMessageW(parent, (StyleOf(window) & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(4 /* SB_THUMBPOSITION */, state.position), reinterpret_cast<LPARAM>(window));
  }
}

void PaintUpDown(HWND window) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  FillSolid(hdc, client, kFaceColor);
  // The same division as in WM_LBUTTONDOWN, so a tap steps the way the arrow under it points. With
  // an odd height the lower half gets the extra pixel.
  const int mid = client.bottom / 2;
  RECT upper{0, 0, client.right, mid};
  RECT lower{0, mid, client.right, client.bottom};
  const COLORREF frame = HasFocus(window) ? FocusColor() : kFrameColor;
  FrameSolid(hdc, upper, frame);
  FrameSolid(hdc, lower, frame);
  FillArrow(hdc, upper, true, IsEnabled(window) ? kTextColor : kDisabledTextColor);
  FillArrow(hdc, lower, false, IsEnabled(window) ? kTextColor : kDisabledTextColor);
}

LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    return CreateRange(window, 0);
  }
  auto* state = StateOf<RangeState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: PaintUpDown(window); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(window); return 0;
    case UDM_SETRANGE:
      // Here the upper limit is in the low word and the lower limit in the high word, both signed;
      // UDM_GETRANGE packs them the same way.
      state->low = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      state->high = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      SetPosition(window, *state, state->position);
      return 0;
    case UDM_GETRANGE: return MAKELPARAM(state->high, state->low);
    case UDM_SETRANGE32:
      state->low = static_cast<int>(wParam);
      state->high = static_cast<int>(lParam);
      SetPosition(window, *state, state->position);
      return 0;
    case UDM_GETRANGE32:
      if (wParam != 0) {
        *reinterpret_cast<int*>(wParam) = state->low;
      }
      if (lParam != 0) {
        *reinterpret_cast<int*>(lParam) = state->high;
      }
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = state->position;
      // The 16-bit message carries a signed position in its low word, the other one a full int.
      // Both return the position from before.
      SetPosition(window, *state, message == UDM_SETPOS ? static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))
                                                         : static_cast<int>(lParam));
      SetBuddyText(window, *state);
      return old;
    }
    // The high word of 0 tells the caller that the position is valid.
    case UDM_GETPOS: return MAKELPARAM(state->position, 0);
    case UDM_GETPOS32: return state->position;
    case UDM_SETBUDDY: {
      HWND old = state->buddy;
      // Only the handle is kept. SetBuddyText tests it at each use, so a buddy may be destroyed
      // before the control.
      state->buddy = reinterpret_cast<HWND>(wParam);
      SetBuddyText(window, *state);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state->buddy);
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        Step(window, *state, wParam == VK_UP ? 1 : -1);
        return 0;
      }
      return DefControlProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      RECT client;
      GetClientRect(window, &client);
      Step(window, *state, GET_Y_LPARAM(lParam) < client.bottom / 2 ? 1 : -1);
      return 0;
    }
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

// --- progress bar

void PaintProgress(HWND window, const RangeState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  FillSolid(hdc, client, kFaceColor);
  FrameSolid(hdc, client, kFrameColor);
  const int span = state.high - state.low;
  // An empty or reversed range leaves just the empty frame and avoids dividing by zero.
  if (span > 0) {
    const int inner = std::max<int>(client.right - 2, 0);
    // A border of one pixel is left on each side. In a client 102 wide, position 50 of 0 to 200
    // fills 50 * 100 / 200 = 25 pixels. Rounding down means that the bar is full only at high.
    const int filled = static_cast<int>(static_cast<int64_t>(state.position - state.low) * inner / span);
    FillSolid(hdc, RECT{1, 1, 1 + filled, client.bottom - 1}, FocusColor());
  }
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    return CreateRange(window, 100);
  }
  auto* state = StateOf<RangeState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Taken before the switch, because the messages that move the bar return the position from
  // before the move.
  const int old = state->position;
  switch (message) {
    case WM_PAINT: PaintProgress(window, *state); return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // Packed before the limits change, low in the low word; limits beyond 16 bits are cut in
      // this answer.
      const int oldRange = MAKELPARAM(state->low, state->high);
      // The 16-bit form is unsigned here, 0 to 65535, so negative limits need PBM_SETRANGE32.
      state->low = message == PBM_SETRANGE ? LOWORD(static_cast<uintptr_t>(lParam)) : static_cast<int>(wParam);
      state->high = message == PBM_SETRANGE ? HIWORD(static_cast<uintptr_t>(lParam)) : static_cast<int>(lParam);
      SetPosition(window, *state, state->position);
      Redraw(window);
      return oldRange;
    }
    case PBM_GETRANGE: return wParam != 0 ? state->low : state->high;
    case PBM_SETPOS: SetPosition(window, *state, static_cast<int>(wParam)); return old;
    // The cast brings back the sign, so a negative delta moves the bar back.
    case PBM_DELTAPOS: SetPosition(window, *state, state->position + static_cast<int>(wParam)); return old;
    case PBM_SETSTEP: {
      const int oldStep = state->step;
      state->step = static_cast<int>(wParam);
      return oldStep;
    }
    case PBM_STEPIT: {
      int next = state->position + state->step;
      if (next > state->high) {
        // Past the end the bar starts again with what was left over: in 0 to 100 with a step of
        // 30, position 90 gives 120 and then 0 + 20 = 20.
        next = state->low + (next - state->high);
      }
      SetPosition(window, *state, next);
      return old;
    }
    case PBM_GETPOS: return state->position;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterTrackbarClass() { return RegisterControlClass(TRACKBAR_CLASS, &TrackbarProc); }
bool RegisterUpDownClass() { return RegisterControlClass(UPDOWN_CLASS, &UpDownProc); }
bool RegisterProgressClass() { return RegisterControlClass(PROGRESS_CLASS, &ProgressProc); }

}  // namespace nubrio::platform
