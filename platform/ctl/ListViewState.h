#pragma once

// The list view's state and the steps its procedure is made of, inside
// the layer.

#include <string>
#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/ListView.h"

namespace nubrio::platform {

struct ListViewItem {
  std::vector<std::u16string> texts;  // one per column at least the first
  int image = -1;
  UINT state = 0;
  LPARAM data = 0;
};

struct ListViewColumn {
  int width = 0;
  int format = LVCFMT_LEFT;
  std::u16string text;
};

struct ListViewState final : ControlState {
  std::vector<ListViewItem> items;
  std::vector<ListViewColumn> columns;
  DWORD extendedStyle = 0;
  HIMAGELIST smallImages = nullptr;
  HIMAGELIST normalImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  int top = 0;
  // The pen: where it went down, on which row, whether it held.
  int pressedItem = -1;
  POINT pressedAt{};
  bool held = false;
  bool dragScroll = false;
  int lastTapItem = -1;
  DWORD lastTapTime = 0;
  HWND editor = nullptr;
  int editedItem = -1;
};

// Rows and geometry.
[[nodiscard]] int RowHeight(HWND window, const ListViewState& state);
[[nodiscard]] int HeaderHeight(HWND window);
[[nodiscard]] RECT RowsArea(HWND window);
[[nodiscard]] int VisibleRows(HWND window, const ListViewState& state);
[[nodiscard]] RECT ItemBounds(HWND window, const ListViewState& state, int index);
[[nodiscard]] RECT SubItemBounds(HWND window, const ListViewState& state, int index, int column);
[[nodiscard]] int CheckBoxSide(HWND window, const ListViewState& state);
[[nodiscard]] int IconSide(const ListViewState& state);
// The row at a client point, -1 for none; `part` receives LVHT_*.
[[nodiscard]] int HitTest(HWND window, const ListViewState& state, POINT point, UINT* part);
void EnsureVisible(HWND window, ListViewState& state, int index);
[[nodiscard]] bool HasCheckBoxes(const ListViewState& state);
[[nodiscard]] bool IsChecked(const ListViewItem& item);

// Changes an item's state bits with LVN_ITEMCHANGING (which may refuse)
// and LVN_ITEMCHANGED; false when refused or nothing changed.
bool ChangeItemState(HWND window, ListViewState& state, int index, UINT value, UINT mask);
// Moves the focus and the single selection to the row.
void SelectOnly(HWND window, ListViewState& state, int index);
[[nodiscard]] int NextItem(const ListViewState& state, int start, UINT flags);

void PaintListView(HWND window, ListViewState& state);
LRESULT ListViewItemMessage(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewInputMessage(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam);
// Label editing.
HWND BeginLabelEdit(HWND window, ListViewState& state, int index);
void EndLabelEdit(HWND window, ListViewState& state, bool keep);

}  // namespace nubrio::platform
