// The keys of a dialog: focus moves, Enter and Escape.

#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/DialogRecords.h"

namespace nubrio::platform {

namespace {

// Turns Tab, Enter, Escape and the arrows into focus moves, clicks and commands. IsDialogMessageW
// takes messages for windows inside the dialog, tries key presses on HandleKeyDown, and translates
// and dispatches the rest. Before acting on Tab, Enter or an arrow, HandleKeyDown looks at the
// control's WM_GETDLGCODE answer and leaves the key to a control that claims it. Tab then goes
// through GetNextDlgTabItem and the arrows through GroupNeighbour, both ending in
// FocusDialogControl.
bool IsTabStop(HWND control) {
  const DWORD style = StyleOf(control);
  return (style & WS_TABSTOP) != 0 && (style & WS_DISABLED) == 0 && IsWindowVisible(control);
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The focused control's neighbour within its group (radio buttons and
// other grouped controls answer the arrows so).
HWND GroupNeighbour(HWND control, bool previous) {
  HWND parent = GetParent(control);
  if (parent == nullptr) {
    return nullptr;
  }
  std::vector<HWND> group;
  for (HWND sibling : ChildWindows(parent)) {
    if (SameRadioGroup(control, sibling) && IsEnabled(sibling) && IsWindowVisible(sibling)) {
      group.push_back(sibling);
    }
  }
  for (size_t i = 0; i < group.size(); ++i) {
    if (group[i] == control) {
      // Going back adds size - 1, since subtracting 1 from index 0 would wrap round in size_t: in
      // a group of three, index 0 goes to (0 + 2) % 3 = 2.
      return group[(i + (previous ? group.size() - 1 : 1)) % group.size()];
    }
  }
  return nullptr;
}

bool HandleKeyDown(HWND dialog, const MSG& msg) {
  const auto key = static_cast<UINT>(msg.wParam);
  const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // Tab stays within the innermost dialog around the control, while Enter and Escape send their
  // command to the dialog the caller named.
  HWND holder = DialogOf(msg.hwnd);
  switch (key) {
    case VK_TAB:
      if ((code & DLGC_WANTTAB) != 0) {
        return false;
      }
      if (HWND next = GetNextDlgTabItem(holder != nullptr ? holder : dialog, msg.hwnd, shift ? TRUE : FALSE)) {
        FocusDialogControl(next);
      }
      return true;
    case VK_RETURN:
      if ((code & DLGC_WANTALLKEYS) != 0) {
        return false;
      }
      if (IsPushButton(code)) {
        SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
      } else {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      }
      return true;
    case VK_ESCAPE: SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if ((code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0 || msg.hwnd == dialog) {
        return false;
      }
      if (HWND next = GroupNeighbour(msg.hwnd, key == VK_LEFT || key == VK_UP)) {
        FocusDialogControl(next);
        if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
          SendMessageW(next, BM_CLICK, 0, 0);
        }
      }
      return true;
    default: return false;
  }
}

bool Holds(HWND dialog, HWND window) {
  // The climb ends at a window without WS_CHILD, because GetParent would give its owner and a
  // popup would then count as part of the dialog that owns it.
  for (HWND at = window; at != nullptr; at = (StyleOf(at) & WS_CHILD) != 0 ? GetParent(at) : nullptr) {
    if (at == dialog) {
      return true;
    }
  }
  return false;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> children = ChildWindows(dialog);
  std::vector<HWND> stops;
  for (HWND child : children) {
    // The starting control is kept even when it is hidden or disabled, so that the search knows
    // its place in the order; the test in the loop below still refuses to return it.
    if (IsTabStop(child) || child == control) {
      stops.push_back(child);
    }
  }
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i) {
    if (stops[i] == control) {
      at = i;
    }
  }
  const size_t count = stops.size();
  for (size_t step = 1; step <= count; ++step) {
    size_t index = 0;
    // A control that is not among the stops, null included, starts the search at the first stop,
    // or at the last one when going back. Otherwise the final step comes round to the control
    // itself.
    if (at == count) {
      index = previous ? count - step : step - 1;
    } else {
      index = previous ? (at + count - step) % count : (at + step) % count;
    }
    if (IsTabStop(stops[index])) {
      return stops[index];
    }
  }
  return nullptr;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (dialog == nullptr || msg == nullptr || msg->hwnd == nullptr || !Holds(dialog, msg->hwnd)) {
    return FALSE;
  }
  if (msg->message == WM_KEYDOWN && HandleKeyDown(dialog, *msg)) {
    return TRUE;
  }
  if (msg->message == WM_CHAR) {
    const auto c = static_cast<char16_t>(msg->wParam);
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    // These characters belong to keys that the dialog acts on at WM_KEYDOWN, so they are swallowed
    // here unless the control claims all keys.
    if ((c == u'\t' || c == u'\r' || c == u'\x1b') && (code & DLGC_WANTALLKEYS) == 0) {
      return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

}  // namespace nubrio::platform
