// The list view's input (keys, taps, double taps, tap and hold, the scroll
// bar), its label editor and its window procedure.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/ctl/ListViewState.h"
#include "platform/ctl/SystemClasses.h"
#include "platform/TimerHost.h"
#include "platform/time/Clock.h"

namespace nubrio::platform {

namespace {

constexpr UINT_PTR kHoldTimer = 1;

// An index out of range sends 0 as lParam. The parent may destroy the list while it handles the
// notification, and the state is attached to that window, so callers must check IsWindow before
// they use the state again.
void Activate(HWND window, ListViewState& state, UINT code, int index, POINT point) {
  NMITEMACTIVATE activation;
  activation.iItem = index;
  activation.ptAction = point;
  activation.lParam = index >= 0 && index < static_cast<int>(state.items.size()) ? state.items[static_cast<size_t>(index)].data : 0;
  NotifyParent(window, activation.hdr, code);
}

// The mask limits the change to the state image bits, leaving focus and selection alone. Without a
// focused row the space key passes -1 here, which does nothing.
void ToggleCheck(HWND window, ListViewState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.items.size()) || !HasCheckBoxes(state)) {
    return;
  }
  const bool checked = IsChecked(state.items[static_cast<size_t>(index)]);
  ChangeItemState(window, state, index, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void HandleKey(HWND window, ListViewState& state, WPARAM key) {
  NMLVKEYDOWN down;
  down.wVKey = static_cast<WORD>(key);
  NotifyParent(window, down.hdr, LVN_KEYDOWN);
  if (!IsWindow(window)) {
    return;
  }
  // Count and focus are read after the notification, because the parent may have changed the rows
  // while handling it.
  const int count = static_cast<int>(state.items.size());
  const int focus = NextItem(state, -1, LVNI_FOCUSED);
  int target = -2;
  switch (key) {
    case VK_UP: target = focus < 0 ? 0 : focus - 1; break;
    case VK_DOWN: target = focus < 0 ? 0 : focus + 1; break;
    // Paging moves one row less than a full page, so one row stays in common. With 10 rows visible
    // and the focus on row 4, page down aims at 13, and page up at -5, which becomes 0 below.
    case VK_PRIOR: target = focus - VisibleRows(window, state) + 1; break;
    case VK_NEXT: target = focus + VisibleRows(window, state) - 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_SPACE: ToggleCheck(window, state, focus); return;
    case VK_RETURN: {
      NMHDR header;
      NotifyParent(window, header, NM_RETURN);
      return;
    }
    default: return;
  }
  // With no rows the upper limit would be -1, below the lower one, which std::clamp does not
  // allow.
  if (count > 0) {
    SelectOnly(window, state, std::clamp(target, 0, count - 1));
  }
}

// A tap on the scroll bar pages towards it.
bool ScrollBarTap(HWND window, ListViewState& state, POINT point) {
  const RECT area = RowsArea(window);
  if ((StyleOf(window) & WS_VSCROLL) == 0 || point.x < area.right) {
    return false;
  }
  const int rows = VisibleRows(window, state);
  const int count = static_cast<int>(state.items.size());
  // At least 1, as it is a divisor below.
  const int height = std::max<int>(area.bottom - area.top, 1);
  // The tapped fraction of the height becomes the middle of the page: with 100 rows, 10 visible
  // and a height of 200, a tap at 100 gives 50 - 5 = 45. The product is taken in 64 bits so that a
  // long list cannot overflow it.
  state.top = std::clamp(static_cast<int>(static_cast<int64_t>(point.y - area.top) * count / height) - rows / 2, 0,
                         std::max(count - rows, 0));
  Redraw(window);
  return true;
}

void PointerDown(HWND window, ListViewState& state, POINT point) {
  // An open label edit is finished with its text kept before the tap does anything else.
  if (state.editor != nullptr) {
    EndLabelEdit(window, state, true);
  }
  SetFocus(window);
  // The window is tested first, since ScrollBarTap reads the state, which must not be touched once
  // the window is gone.
  if (!IsWindow(window) || ScrollBarTap(window, state, point)) {
    return;
  }
  UINT part = 0;
  const int index = HitTest(window, state, point, &part);
  // The press is noted before the selection changes. A press outside the rows stores -1, which
  // makes the matching release do nothing.
  state.pressedItem = index;
  state.pressedAt = point;
  state.held = false;
  if (index < 0) {
    return;
  }
  SelectOnly(window, state, index);
  if (IsWindow(window)) {
    // Capture brings the release here even when the pen has left the window; the timer turns a
    // long press into Held.
    SetCapture(window);
    (void)SetTimer(window, kHoldTimer, kHoldMs);
  }
}

void PointerUp(HWND window, ListViewState& state, POINT point) {
  KillTimer(window, kHoldTimer);
  if (GetCapture() == window) {
    ReleaseCapture();
  }
  // Taking the row out ends the press at once, whatever the notifications below lead to. A press
  // already reported as a hold does not become a click as well.
  const int pressed = std::exchange(state.pressedItem, -1);
  if (pressed < 0 || state.held) {
    return;
  }
  UINT part = 0;
  // The pen must be lifted on the row it was put down on. part describes the point of release, not
  // of the press.
  if (HitTest(window, state, point, &part) != pressed) {
    return;
  }
  // A tap on the check box sends no NM_CLICK and does not count towards a double tap.
  if (part == LVHT_ONITEMSTATEICON) {
    ToggleCheck(window, state, pressed);
    return;
  }
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 0x20,
  // or 32 ms.
  const bool doubled = state.lastTapItem == pressed && now - state.lastTapTime <= kDoubleTapMs;
  // A finished double tap clears the row, so a third quick tap starts anew. Taps at 0, 200 and 400
  // ms on one row send a click, a click with a double click, and a click.
  state.lastTapItem = doubled ? -1 : pressed;
  state.lastTapTime = now;
  Activate(window, state, NM_CLICK, pressed, point);
  if (doubled && IsWindow(window)) {
    Activate(window, state, NM_DBLCLK, pressed, point);
  }
}

void Held(HWND window, ListViewState& state) {
  // Window timers repeat, so it is stopped here to report one hold per press.
  KillTimer(window, kHoldTimer);
  if (state.pressedItem < 0) {
    return;
  }
  // Set before the parent is told, so that a release handled during the notification is not taken
  // for a click.
  state.held = true;
  NMRGINFO gesture;
  gesture.ptAction = state.pressedAt;
  ClientToScreen(window, &gesture.ptAction);
  gesture.dwItemSpec = static_cast<DWORD>(state.pressedItem);
  NotifyParent(window, gesture.hdr, GN_CONTEXTMENU);
}

// The label editor: an EDIT whose Enter keeps, Escape drops and focus
// loss keeps the text.
LRESULT EditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  // The editor's user data holds the window procedure it had before BeginLabelEdit replaced it.
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongW(editor, GWL_USERDATA));
  HWND list = GetParent(editor);
  auto* state = StateOf<ListViewState>(list);
  // The special handling lasts only while the state names this editor. EndLabelEdit clears that
  // first, so messages sent while the editor is destroyed go straight to the former procedure.
  if (state != nullptr && state->editor == editor) {
    // Asks for all keys, so that a dialog around the list does not take Enter and Escape for its
    // own buttons.
    if (message == WM_GETDLGCODE) {
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      EndLabelEdit(list, *state, wParam == VK_RETURN);
      return 0;
    }
    if (message == WM_CHAR && (wParam == u'\r' || wParam == 0x1B)) {
      return 0;
    }
    if (message == WM_KILLFOCUS) {
      // The edit control must handle the focus loss first, because EndLabelEdit destroys it.
      LRESULT result = CallWindowProcW(original, editor, message, wParam, lParam);
      EndLabelEdit(list, *state, true);
      return result;
    }
  }
  return original != nullptr ? CallWindowProcW(original, editor, message, wParam, lParam)
                             : DefWindowProcW(editor, message, wParam, lParam);
}

LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<ListViewState>());
    return 0;
  }
  // Messages that arrive before WM_CREATE has attached the state get the default handling.
  auto* state = StateOf<ListViewState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_DESTROY) {
    KillTimer(window, kHoldTimer);
  }
  return ListViewItemMessage(window, *state, message, wParam, lParam);
}

}  // namespace

HWND BeginLabelEdit(HWND window, ListViewState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.items.size())) {
    return nullptr;
  }
  if (state.editor != nullptr) {
    EndLabelEdit(window, state, true);
  }
  NMLVDISPINFOW info;
  info.item.iItem = index;
  info.item.lParam = state.items[static_cast<size_t>(index)].data;
  // The index is checked again because the parent may remove rows while it handles the
  // notification.
  if (NotifyParent(window, info.hdr, LVN_BEGINLABELEDITW) != 0 || !IsWindow(window) ||
      index >= static_cast<int>(state.items.size())) {
    return nullptr;
  }
  RECT label{LVIR_LABEL, 0, 0, 0};
  SendMessageW(window, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label));
  HWND editor = CreateWindowExW(0, WC_EDIT, state.items[static_cast<size_t>(index)].texts[0].c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left, label.top,
                                label.right - label.left, label.bottom - label.top, window, nullptr, nullptr, nullptr);
  if (editor == nullptr) {
    return nullptr;
  }
  SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(window)), 0);
  SendMessageW(editor, EM_LIMITTEXT, 259, 0);
  // The inner call installs EditorProc and returns the former procedure, which the outer call
  // stores for EditorProc to pass messages on to.
  SetWindowLongW(editor, GWL_USERDATA, SetWindowLongW(editor, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc)));
  // Recorded once the editor is fully set up and before it gets the focus; from here on EditorProc
  // treats Enter, Escape and focus loss as the end of the edit.
  state.editor = editor;
  state.editedItem = index;
  SetFocus(editor);
  SendMessageW(editor, EM_SETSEL, 0, static_cast<LPARAM>(-1));
  return editor;
}

void EndLabelEdit(HWND window, ListViewState& state, bool keep) {
  // The state is cleared before anything else. Destroying a focused editor sends it WM_KILLFOCUS,
  // which would otherwise end the same edit twice; a call without an open editor returns here.
  HWND editor = std::exchange(state.editor, nullptr);
  const int index = std::exchange(state.editedItem, -1);
  if (editor == nullptr) {
    return;
  }
  // The text must be read before the editor is destroyed, and the string must outlive the
  // notification, which carries a pointer into it.
  std::u16string text = WindowText(editor);
  NMLVDISPINFOW info;
  info.item.iItem = index;
  info.item.mask = LVIF_TEXT;
  info.item.pszText = keep ? text.data() : nullptr;
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  // Asked before the editor goes, so that the list takes the focus back only if the editor had it,
  // not when the user moved elsewhere.
  const bool hadFocus = GetFocus() == editor;
  DestroyWindow(editor);
  if (hadFocus && IsWindow(window)) {
    SetFocus(window);
  }
  if (!IsWindow(window)) {
    return;
  }
  const LRESULT accepted = NotifyParent(window, info.hdr, LVN_ENDLABELEDITW);
  // The new text is stored only for a kept edit that the parent accepted, and only if the row
  // still exists after the parent's handler.
  if (keep && accepted != 0 && IsWindow(window) && index >= 0 && index < static_cast<int>(state.items.size())) {
    state.items[static_cast<size_t>(index)].texts[0] = text;
  }
  Redraw(window);
}

LRESULT ListViewInputMessage(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  // Meaningful for the pointer messages alone. The coordinates are signed, as captured input can
  // lie left of or above the window.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: PaintListView(window, state); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(window); return 0;
    case WM_KEYDOWN: HandleKey(window, state, wParam); return 0;
    case WM_LBUTTONDOWN: PointerDown(window, state, point); return 0;
    case WM_LBUTTONUP: PointerUp(window, state, point); return 0;
    case WM_MOUSEMOVE:
      // Moving more than 4 scaled pixels cancels the hold but not the press, so lifting the pen on
      // the same row is still a tap.
      if (state.pressedItem >= 0 && (std::abs(point.x - state.pressedAt.x) > ScaleToScreen(4) ||
                                     std::abs(point.y - state.pressedAt.y) > ScaleToScreen(4))) {
        KillTimer(window, kHoldTimer);
      }
      return 0;
    case WM_RBUTTONUP: {
      NMHDR header;
      NotifyParent(window, header, NM_RCLICK);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kHoldTimer) {
        Held(window, state);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      const int rows = VisibleRows(window, state);
      // Only the sign of the wheel movement counts: each message scrolls three rows, up for a
      // positive value.
      const int delta = static_cast<int16_t>(HIWORD(wParam)) > 0 ? -3 : 3;
      state.top = std::clamp(state.top + delta, 0, std::max(static_cast<int>(state.items.size()) - rows, 0));
      Redraw(window);
      return 0;
    }
    case LVM_ENSUREVISIBLE:
      // wParam is unsigned, so an index of -1 arrives as a huge number and is refused.
      if (wParam < state.items.size()) {
        EnsureVisible(window, state, static_cast<int>(wParam));
        Redraw(window);
        return TRUE;
      }
      return FALSE;
    case LVM_GETTOPINDEX: return state.top;
    case LVM_GETCOUNTPERPAGE: return VisibleRows(window, state);
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) {
        return -1;
      }
      info->iItem = HitTest(window, state, info->pt, &info->flags);
      return info->iItem;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: Redraw(window); return TRUE;
    case LVM_SETIMAGELIST: {
      // slot refers to the state's own member, so the assignment below replaces it. The former
      // list is not destroyed here but handed back to the sender.
      HIMAGELIST& slot = wParam == LVSIL_SMALL ? state.smallImages : wParam == LVSIL_STATE ? state.stateImages : state.normalImages;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      Redraw(window);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? state.smallImages
                                       : wParam == LVSIL_STATE ? state.stateImages : state.normalImages);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = state.extendedStyle;
      const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      // Bits outside the mask keep their old value. From 0x20, a mask and value of 0x04 give 0x24,
      // while a wParam of 0 with the same value gives 0x04.
      state.extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      if (HasCheckBoxes(state)) {
        for (ListViewItem& item : state.items) {
          // Rows without a state image get index 1, the empty box; rows that already have one,
          // ticked or not, are left as they are.
          if ((item.state & LVIS_STATEIMAGEMASK) == 0) {
            item.state |= INDEXTOSTATEIMAGEMASK(1);
          }
        }
      }
      Redraw(window);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(state.extendedStyle);
    case LVM_EDITLABELW: return reinterpret_cast<LRESULT>(BeginLabelEdit(window, state, static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(state.editor);
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

bool RegisterListViewClass() { return RegisterControlClass(WC_LISTVIEW, &ListViewProc); }

}  // namespace nubrio::platform
