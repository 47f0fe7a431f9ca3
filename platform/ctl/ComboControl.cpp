// COMBOBOX as a drop-down list: the selected text with an arrow; Up and
// Down step through the texts while it is closed, a tap (or F4, Alt+Down)
// opens the list below it (above when there is no room), where a tap or
// Enter chooses and Escape or a tap elsewhere closes.

#include <algorithm>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/DropList.h"
#include "platform/ctl/SystemClasses.h"

namespace nubrio::platform {

namespace {

struct ComboItem {
  std::u16string text;
  LPARAM data = 0;
};

// selection is -1 for none, else an index into items. Painting and WM_GETTEXT index with it
// unchecked, so whatever changes items must adjust it too. dropped holds while the list is open.
struct ComboState final : ControlState {
  std::vector<ComboItem> items;
  int selection = -1;
  bool dropped = false;
};

// WPARAM is unsigned, so an index of -1 arrives as a huge number and fails this one test.
bool ValidIndex(const ComboState& state, WPARAM index) { return index < state.items.size(); }

// The one place where a selection is chosen. notify is true for what the user does and false for
// CB_SETCURSEL, so a program that sets the selection does not hear of its own change. Choosing the
// same item again does nothing.
void Select(HWND window, ComboState& state, int index, bool notify) {
  if (index == state.selection) {
    return;
  }
  state.selection = index;
  Redraw(window);
  if (notify) {
    NotifyCommand(window, CBN_SELCHANGE);
  }
}

void Paint(HWND window, const ComboState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  const RECT& client = paint.Client();
  const bool focused = HasFocus(window);
  FillSolid(hdc, client, kFaceColor);
  FrameSolid(hdc, client, focused ? FocusColor() : kFrameColor);
  // The arrow's button is a square as high as the control, unless the control is narrower than
  // that: 100 by 20 puts it from 80 to 100 and the text from 2 to 79.
  const int button = std::min<int>(client.bottom - client.top, client.right - client.left);
  RECT arrow{client.right - button, client.top, client.right, client.bottom};
  FrameSolid(hdc, arrow, focused ? FocusColor() : kFrameColor);
  FillArrow(hdc, RECT{arrow.left + 1, arrow.top + 1, arrow.right - 1, arrow.bottom - 1}, false,
            IsEnabled(window) ? kTextColor : kDisabledTextColor);
  // With nothing selected the text field stays blank, even with the focus.
  if (state.selection >= 0) {
    RECT text{client.left + 2, client.top + 1, arrow.left - 1, client.bottom - 1};
    if (focused) {
      FillSolid(hdc, text, FocusColor());
    }
    DrawLabel(hdc, state.items[static_cast<size_t>(state.selection)].text, RECT{text.left + 1, text.top, text.right, text.bottom},
              DT_LEFT, focused ? kFaceColor : IsEnabled(window) ? kTextColor : kDisabledTextColor);
  }
}

// Runs the list from opening to closing before it returns, with CBN_DROPDOWN first and CBN_CLOSEUP
// last around any CBN_SELCHANGE. An empty box does not open.
void Drop(HWND window, ComboState& state) {
  if (state.dropped || state.items.empty()) {
    return;
  }
  // Set before the notification, so that its handler sees the box as open and a second Drop from
  // there returns at once.
  state.dropped = true;
  NotifyCommand(window, CBN_DROPDOWN);
  // The texts are copied after CBN_DROPDOWN, so changes the parent makes in that handler are
  // shown, and the list does not depend on items while it runs.
  std::vector<std::u16string> texts;
  texts.reserve(state.items.size());
  for (const ComboItem& item : state.items) {
    texts.push_back(item.text);
  }
  RECT rect;
  GetWindowRect(window, &rect);
  const int chosen = RunDropList(window, rect, texts, state.selection, ControlFont(window));
  // The combo box may have gone while the list ran.
  if (!IsWindow(window) || StateOf<ComboState>(window) != &state) {
    return;
  }
  state.dropped = false;
  // A negative result means the list closed without a choice; the selection then stays.
  if (chosen >= 0) {
    Select(window, state, chosen, true);
  }
  NotifyCommand(window, CBN_CLOSEUP);
  Redraw(window);
}

// Returns whether the key is the combo box's own. Arrows count as handled even at either end,
// where they change nothing, so they do not go on to the default handling.
bool HandleKey(HWND window, ComboState& state, WPARAM key) {
  const int count = static_cast<int>(state.items.size());
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      if (state.selection > 0) {
        Select(window, state, state.selection - 1, true);
      }
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      // With nothing selected, -1 + 1 gives 0, so Down picks the first item; an empty list fails
      // the test.
      if (state.selection + 1 < count) {
        Select(window, state, state.selection + 1, true);
      }
      return true;
    case VK_HOME:
      if (count > 0) {
        Select(window, state, 0, true);
      }
      return true;
    case VK_END:
      if (count > 0) {
        Select(window, state, count - 1, true);
      }
      return true;
    case VK_F4: Drop(window, state); return true;
    default: return false;
  }
}

LRESULT Insert(HWND window, ComboState& state, long index, LPARAM text) {
  if (state.items.size() >= kMaxComboItems) {
    return CB_ERR;
  }
  // A negative index or one past the end appends: with 3 items, both -1 and 7 give 3.
  const size_t at = index < 0 || static_cast<size_t>(index) > state.items.size() ? state.items.size()
                                                                                    : static_cast<size_t>(index);
  state.items.insert(state.items.begin() + static_cast<long>(at),
                     ComboItem{text != 0 ? reinterpret_cast<const WCHAR*>(text) : u"", 0});
  // Keeps the same item selected when one goes in at or before it: selection 2 becomes 3 after an
  // insert at 1. An append cannot reach it, nor does -1.
  if (state.selection >= static_cast<int>(at)) {
    ++state.selection;
  }
  Redraw(window);
  return static_cast<LRESULT>(at);
}

LRESULT ListMessage(HWND window, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return Insert(window, state, -1, lParam);
    // Narrowed to int first, so that a -1 passed as 32 bits is still negative and appends.
    case CB_INSERTSTRING: return Insert(window, state, static_cast<long>(static_cast<int>(wParam)), lParam);
    case CB_DELETESTRING:
      if (!ValidIndex(state, wParam)) {
        return CB_ERR;
      }
      state.items.erase(state.items.begin() + static_cast<long>(wParam));
      // Removing the selected item leaves none selected; removing an earlier one moves the index
      // down, so selection 2 becomes 1 after item 0 goes. The parent is not notified.
      if (state.selection == static_cast<int>(wParam)) {
        state.selection = -1;
      } else if (state.selection > static_cast<int>(wParam)) {
        --state.selection;
      }
      Redraw(window);
      return static_cast<LRESULT>(state.items.size());
    case CB_RESETCONTENT:
      state.items.clear();
      state.selection = -1;
      Redraw(window);
      return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(state.items.size());
    case CB_GETCURSEL: return state.selection;
    case CB_SETCURSEL:
      if (!ValidIndex(state, wParam)) {
        // An index out of range clears the selection. So -1 is the way to select nothing, and it
        // too answers CB_ERR.
        Select(window, state, -1, false);
        return CB_ERR;
      }
      Select(window, state, static_cast<int>(wParam), false);
      return static_cast<LRESULT>(wParam);
    case CB_GETLBTEXTLEN: return ValidIndex(state, wParam) ? static_cast<LRESULT>(state.items[wParam].text.size()) : CB_ERR;
    case CB_GETLBTEXT: {
      if (!ValidIndex(state, wParam) || lParam == 0) {
        return CB_ERR;
      }
      const std::u16string& text = state.items[wParam].text;
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      // No size comes with this message: the buffer must hold the text and its terminator, one
      // more than CB_GETLBTEXTLEN answers.
      std::copy(text.begin(), text.end(), buffer);
      buffer[text.size()] = 0;
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETITEMDATA: return ValidIndex(state, wParam) ? state.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!ValidIndex(state, wParam)) {
        return CB_ERR;
      }
      state.items[wParam].data = lParam;
      return TRUE;
    case CB_FINDSTRINGEXACT: {
      const std::u16string_view wanted = lParam != 0 ? reinterpret_cast<const WCHAR*>(lParam) : u"";
      // The search starts after the given item and wraps round to end with it: with 3 items and
      // wParam 1, the order is 2, 0, 1. A negative wParam starts at 0. An empty list never enters
      // the loop, so there is no division by zero.
      const size_t from = static_cast<int>(wParam) < 0 ? 0 : static_cast<size_t>(wParam) + 1;
      for (size_t i = 0; i < state.items.size(); ++i) {
        const size_t index = (from + i) % state.items.size();
        if (EqualIgnoringAsciiCase(state.items[index].text, wanted)) {
          return static_cast<LRESULT>(index);
        }
      }
      return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
      if (wParam != 0) {
        // The sender waits here until the list has closed.
        Drop(window, state);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped ? TRUE : FALSE;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

LRESULT ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<ComboState>());
    return 0;
  }
  auto* state = StateOf<ComboState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(window); return 0;
    case WM_KEYDOWN: return HandleKey(window, *state, wParam) ? 0 : DefControlProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      SetFocus(window);
      // Moving the focus runs other windows' handlers, which may have closed this one.
      if (IsWindow(window)) {
        Drop(window, *state);
      }
      return 0;
    // The window's text is that of the selected item, here and in WM_GETTEXT; with none selected
    // it is empty.
    case WM_GETTEXTLENGTH:
      return state->selection >= 0 ? static_cast<LRESULT>(state->items[static_cast<size_t>(state->selection)].text.size()) : 0;
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) {
        return 0;
      }
      const std::u16string text = state->selection >= 0 ? state->items[static_cast<size_t>(state->selection)].text : u"";
      // wParam counts the terminator, so "Arial" with room for 4 gives "Ari" and a zero. Room for
      // 0 was refused above, as the subtraction would wrap.
      const size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      std::copy_n(text.begin(), count, buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    default: return ListMessage(window, *state, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterComboClass() { return RegisterControlClass(WC_COMBOBOX, &ComboProc); }

}  // namespace nubrio::platform
