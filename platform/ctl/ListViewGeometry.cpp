/*
 * Turns the list's state and the window's size into client rectangles, and a point back into a
 * row. Nothing is cached: each result is worked out anew from the styles, font, columns and
 * state.top, the first row shown. All rows have one height, so positions are plain arithmetic.
 * EnsureVisible alone changes the state, and it leaves the redraw to its caller.
 */
#include <algorithm>

#include "platform/ctl/ListViewState.h"

namespace nubrio::platform {

bool HasCheckBoxes(const ListViewState& state) { return (state.extendedStyle & LVS_EX_CHECKBOXES) != 0; }

bool IsChecked(const ListViewItem& item) { return (item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

int IconSide(const ListViewState& state) {
  int width = 0;
  return state.smallImages != nullptr && ImageList_GetIconSize(state.smallImages, &width, nullptr) ? width : 0;
}

// RowHeight reserves room for the box by itself and must not call this function, or the two would
// recurse without end.
int CheckBoxSide(HWND window, const ListViewState& state) {
  return HasCheckBoxes(state) ? std::min(ScaleToScreen(13), RowHeight(window, state) - 2) : 0;
}

// Unscaled, a text line of 14, icons of 16 and check boxes give max(18, 18, 15) = 18.
int RowHeight(HWND window, const ListViewState& state) {
  return std::max({LineHeight(window) + ScaleToScreen(4), IconSide(state) + 2, HasCheckBoxes(state) ? ScaleToScreen(15) : 0});
}

int HeaderHeight(HWND window) {
  if ((StyleOf(window) & LVS_NOCOLUMNHEADER) != 0 || (StyleOf(window) & LVS_TYPEMASK) != LVS_REPORT) {
    return 0;
  }
  return LineHeight(window) + ScaleToScreen(6);
}

// Unscaled, a client area of 200 by 100 with a border, a header of 20 and a scroll bar gives {1,
// 21, 193, 99}.
RECT RowsArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const DWORD style = StyleOf(window);
  const int border = (style & WS_BORDER) != 0 ? 1 : 0;
  const int scroll = (style & WS_VSCROLL) != 0 ? ScaleToScreen(6) : 0;
  return RECT{border, border + HeaderHeight(window), std::max<LONG>(client.right - border - scroll, border),
              std::max<LONG>(client.bottom - border, border)};
}

int VisibleRows(HWND window, const ListViewState& state) {
  const RECT area = RowsArea(window);
  // Counts whole rows, and at least 1, so that paging still works in a very low window.
  return std::max<int>((area.bottom - area.top) / RowHeight(window, state), 1);
}

RECT ItemBounds(HWND window, const ListViewState& state, int index) {
  const RECT area = RowsArea(window);
  const int height = RowHeight(window, state);
  const int y = area.top + (index - state.top) * height;
  return RECT{area.left, y, area.right, y + height};
}

RECT SubItemBounds(HWND window, const ListViewState& state, int index, int column) {
  RECT row = ItemBounds(window, state, index);
  if (state.columns.empty()) {
    return row;
  }
  int left = row.left;
  for (int i = 0; i < column && i < static_cast<int>(state.columns.size()); ++i) {
    left += state.columns[static_cast<size_t>(i)].width;
  }
  // A column past the last gets zero width at the right end of the columns.
  const int width = column < static_cast<int>(state.columns.size()) ? state.columns[static_cast<size_t>(column)].width : 0;
  return RECT{left, row.top, left + width, row.bottom};
}

int HitTest(HWND window, const ListViewState& state, POINT point, UINT* part) {
  const RECT area = RowsArea(window);
  if (part != nullptr) {
    *part = LVHT_NOWHERE;
  }
  if (!RectContains(area, point.x, point.y)) {
    return -1;
  }
  const int index = state.top + (point.y - area.top) / RowHeight(window, state);
  if (index < 0 || index >= static_cast<int>(state.items.size())) {
    return -1;
  }
  if (part != nullptr) {
    // With a box of 13 and icons of 16, x below 17 is the check box, below 33 the icon, and the
    // rest the label.
    const int box = CheckBoxSide(window, state);
    const int x = point.x - area.left;
    *part = box > 0 && x < box + 4 ? LVHT_ONITEMSTATEICON : x < box + 4 + IconSide(state) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  }
  return index;
}

void EnsureVisible(HWND window, ListViewState& state, int index) {
  const int rows = VisibleRows(window, state);
  if (index < state.top) {
    state.top = index;
  } else if (index >= state.top + rows) {
    // Makes the row the last one shown: with 4 rows visible, index 6 gives a top of 3, showing
    // rows 3 to 6. The clamp below then avoids empty space after the last row.
    state.top = index - rows + 1;
  }
  state.top = std::clamp(state.top, 0, std::max(static_cast<int>(state.items.size()) - rows, 0));
}

}  // namespace nubrio::platform
