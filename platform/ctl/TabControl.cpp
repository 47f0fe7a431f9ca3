// The tab control: a strip of tabs (at the top, or the bottom with
// TCS_BOTTOM) over or under the display area its owner fills. A tap or the
// arrows choose a tab, asking the parent first (TCN_SELCHANGING).

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/SystemClasses.h"

namespace nubrio::platform {

namespace {

struct TabItem {
  std::u16string text;
  LPARAM data = 0;
};

// The selection is an index into items, or -1 while there are no tabs. Inserting and deleting tabs
// must keep it within range.
struct TabState final : ControlState {
  std::vector<TabItem> items;
  int selection = -1;
};

int StripHeight(HWND window) { return LineHeight(window) + ScaleToScreen(8); }

bool AtBottom(HWND window) { return (StyleOf(window) & TCS_BOTTOM) != 0; }

// The strip hugs the top or bottom edge of the client area and is worked out afresh on each call,
// so it follows size, font and style changes without any stored layout.
RECT Strip(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int height = StripHeight(window);
  return AtBottom(window) ? RECT{0, client.bottom - height, client.right, client.bottom}
                          : RECT{0, 0, client.right, height};
}

// A tab's left edge is the sum of the widths before it. At a scale of one, texts 30 and 40 wide
// give tabs from 0 to 42 and from 42 to 94. An index past the end gives an empty rectangle after
// the last tab.
RECT ItemRect(HWND window, const TabState& state, size_t index) {
  const RECT strip = Strip(window);
  int left = 0;
  for (size_t i = 0; i < index && i < state.items.size(); ++i) {
    left += TextWidth(window, state.items[i].text) + ScaleToScreen(12);
  }
  const int width = index < state.items.size() ? TextWidth(window, state.items[index].text) + ScaleToScreen(12) : 0;
  return RECT{left, strip.top, left + width, strip.bottom};
}

void Paint(HWND window, const TabState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  FillSolid(hdc, paint.Client(), kFaceColor);
  const RECT strip = Strip(window);
  const bool bottom = AtBottom(window);
  // A line one pixel thick on the side of the strip that faces the display area: its top row when
  // the strip is at the bottom, otherwise its bottom row.
  FillSolid(hdc, RECT{strip.left, bottom ? strip.top : strip.bottom - 1, strip.right, bottom ? strip.top + 1 : strip.bottom},
            kFrameColor);
  for (size_t i = 0; i < state.items.size(); ++i) {
    RECT tab = ItemRect(window, state, i);
    const bool selected = static_cast<int>(i) == state.selection;
    if (selected) {
      FillSolid(hdc, tab, HasFocus(window) ? FocusColor() : kFaceColor);
    }
    FrameSolid(hdc, tab, selected ? FocusColor() : kFrameColor);
    DrawLabel(hdc, state.items[i].text, tab, DT_CENTER, selected && HasFocus(window) ? kFaceColor : kTextColor);
  }
}

// The path for changes made by the user. An index out of range is ignored, so the arrows stop at
// either end: left from tab 0 asks for -1 and nothing happens. Choosing the current tab again
// sends no notification.
void Choose(HWND window, TabState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.items.size()) || index == state.selection) {
    return;
  }
  NMHDR header;
  // A nonzero answer refuses the change. The parent may also destroy the control while handling
  // the notification, so the window is checked before the state is touched again.
  if (NotifyParent(window, header, TCN_SELCHANGING) != 0 || !IsWindow(window)) {
    return;
  }
  state.selection = index;
  Redraw(window);
  NotifyParent(window, header, TCN_SELCHANGE);
}

LRESULT ItemMessage(HWND window, TabState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (item == nullptr) {
        return -1;
      }
      // A position past the end appends, and the index actually used is returned.
      const size_t at = std::min(static_cast<size_t>(wParam), state.items.size());
      state.items.insert(state.items.begin() + static_cast<long>(at),
                         TabItem{(item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr ? item->pszText : u"",
                                 (item->mask & TCIF_PARAM) != 0 ? item->lParam : 0});
      // The first tab inserted becomes the selected one. Later, a tab inserted at or before the
      // selected one moves the selection along, so the same tab stays chosen: with tab 1 selected,
      // inserting at 0 makes the selection 2.
      if (state.selection < 0) {
        state.selection = 0;
      } else if (state.selection >= static_cast<int>(at) && state.items.size() > 1) {
        ++state.selection;
      }
      Redraw(window);
      return static_cast<LRESULT>(at);
    }
    case TCM_DELETEITEM:
      if (wParam >= state.items.size()) {
        return FALSE;
      }
      state.items.erase(state.items.begin() + static_cast<long>(wParam));
      // The index is capped at the last remaining tab; deleting the only tab gives -1.
      state.selection = std::min(state.selection, static_cast<int>(state.items.size()) - 1);
      Redraw(window);
      return TRUE;
    case TCM_DELETEALLITEMS:
      state.items.clear();
      state.selection = -1;
      Redraw(window);
      return TRUE;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(state.items.size());
    case TCM_GETCURSEL: return state.selection;
    // Sets the selection without notifying the parent, unlike a tap or an arrow key. An index out
    // of range changes nothing, and the former selection is returned either way.
    case TCM_SETCURSEL: {
      const int old = state.selection;
      if (wParam < state.items.size()) {
        state.selection = static_cast<int>(wParam);
        Redraw(window);
      }
      return old;
    }
    case TCM_GETITEMRECT:
      if (wParam >= state.items.size() || lParam == 0) {
        return FALSE;
      }
      *reinterpret_cast<RECT*>(lParam) = ItemRect(window, state, wParam);
      return TRUE;
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) {
        return 0;
      }
      // A nonzero wParam turns a display area into the whole control's rectangle, and zero does
      // the reverse. With a strip 24 high at the top, zero moves a top of 0 to 24 and nonzero
      // moves 24 back to 0. A strip at the bottom adjusts the bottom edge instead.
      const int height = StripHeight(window);
      if (AtBottom(window)) {
        rect->bottom += wParam != 0 ? height : -height;
      } else {
        rect->top += wParam != 0 ? -height : height;
      }
      return 0;
    }
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

LRESULT TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<TabState>());
    return 0;
  }
  auto* state = StateOf<TabState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    // Asks the dialog to leave the arrow keys to the control instead of using them to move the
    // focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    // The selected tab is painted differently with the focus, so gaining or losing it needs a
    // redraw.
    case WM_KILLFOCUS: Redraw(window); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_RIGHT) {
        Choose(window, *state, state->selection + (wParam == VK_LEFT ? -1 : 1));
        return 0;
      }
      return DefControlProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      for (size_t i = 0; i < state->items.size(); ++i) {
        if (RectContains(ItemRect(window, *state, i), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
          Choose(window, *state, static_cast<int>(i));
          // The loop has to end here: the parent may have changed the tabs or destroyed the
          // control during Choose, so the state must not be read again.
          break;
        }
      }
      return 0;
    default: return ItemMessage(window, *state, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterTabClass() { return RegisterControlClass(WC_TABCONTROL, &TabProc); }

}  // namespace nubrio::platform
