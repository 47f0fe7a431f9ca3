// Painting the list view: header, rows (asking the owner's colours through
// NM_CUSTOMDRAW), check boxes, icons, the scroll bar, and the owner's
// text for an empty list when it paints one.

#include <algorithm>

#include "platform/ctl/ListViewState.h"

namespace nubrio::platform {

namespace {

struct DrawAsk {
  HWND window;
  HDC hdc;
  bool enabled = false;

  LRESULT Ask(NMLVCUSTOMDRAW& draw, DWORD stage, const RECT& rect, int item, int column, LPARAM data) {
    if (!enabled) {
      return CDRF_DODEFAULT;
    }
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = hdc;
    draw.nmcd.rc = rect;
    draw.nmcd.dwItemSpec = static_cast<uintptr_t>(std::max(item, 0));
    draw.nmcd.lItemlParam = data;
    draw.iSubItem = column;
    return NotifyParent(window, draw.nmcd.hdr, NM_CUSTOMDRAW);
  }
};

void PaintHeader(HWND window, HDC hdc, const ListViewState& state) {
  // The header is the band directly above the rows area, and a height of 0 means there is none.
  const int height = HeaderHeight(window);
  if (height == 0) {
    return;
  }
  const RECT area = RowsArea(window);
  FillSolid(hdc, RECT{area.left, area.top - height, area.right, area.top}, GetSysColor(COLOR_3DLIGHT));
  int left = area.left;
  for (const ListViewColumn& column : state.columns) {
    // Columns are laid side by side from the left edge. Widths of 100 and 50 give boxes 0 to 100
    // and 100 to 150, with dividing lines in their last pixels, 99 and 149.
    RECT box{left, area.top - height, left + column.width, area.top};
    DrawLabel(hdc, column.text, RECT{box.left + 3, box.top, box.right - 3, box.bottom},
              column.format == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT, kTextColor);
    FillSolid(hdc, RECT{box.right - 1, box.top, box.right, box.bottom}, kFrameColor);
    left += column.width;
  }
  FillSolid(hdc, RECT{area.left, area.top - 1, area.right, area.top}, kFrameColor);
}

void PaintCheckBox(HDC hdc, const RECT& row, int side, bool checked) {
  // Centres the box in the row's height: a 12-pixel box in a 20-pixel row starts 4 pixels down.
  // The check mark is a filled square 3 pixels inside the frame.
  RECT box{row.left + 2, row.top + (row.bottom - row.top - side) / 2, row.left + 2 + side,
           row.top + (row.bottom - row.top - side) / 2 + side};
  FillSolid(hdc, box, kFaceColor);
  FrameSolid(hdc, box, kFrameColor);
  if (checked) {
    FillSolid(hdc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, kTextColor);
  }
}

void PaintRow(HWND window, HDC hdc, ListViewState& state, int index, DrawAsk& ask, bool focused) {
  const ListViewItem& item = state.items[static_cast<size_t>(index)];
  const RECT row = ItemBounds(window, state, index);
  // Without the focus a row is painted as selected only under LVS_SHOWSELALWAYS, and then in light
  // grey instead of the focus colour. The stored state does not change.
  const bool selected = (item.state & LVIS_SELECTED) != 0 && (focused || (StyleOf(window) & LVS_SHOWSELALWAYS) != 0);
  NMLVCUSTOMDRAW draw;
  draw.nmcd.uItemState = item.state;
  const LRESULT itemAnswer = ask.Ask(draw, CDDS_ITEMPREPAINT, row, index, 0, item.data);
  if ((itemAnswer & CDRF_SKIPDEFAULT) != 0) {
    return;
  }
  // A list without columns still paints one cell, which shows each row's first text.
  const size_t columns = std::max<size_t>(state.columns.size(), 1);
  for (size_t column = 0; column < columns; ++column) {
    RECT cell = state.columns.empty() ? row : SubItemBounds(window, state, index, static_cast<int>(column));
    // With one column or none, the cell runs to the row's right edge, so no strip beside it is
    // left without the row's background.
    if (column + 1 == columns && state.columns.size() <= 1) {
      cell.right = row.right;
    }
    // Each cell works on its own copy, so a colour set for one cell does not carry over to the
    // next.
    NMLVCUSTOMDRAW sub = draw;
    LRESULT subAnswer = CDRF_DODEFAULT;
    if ((itemAnswer & CDRF_NOTIFYSUBITEMDRAW) != 0) {
      sub.clrText = CLR_DEFAULT;
      sub.clrTextBk = CLR_DEFAULT;
      subAnswer = ask.Ask(sub, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cell, index, static_cast<int>(column), item.data);
      if ((subAnswer & CDRF_SKIPDEFAULT) != 0) {
        continue;
      }
    }
    // Handlers run by the notifications may have destroyed the window or removed rows, so both are
    // tested before the item is read again.
    if (!IsWindow(window) || index >= static_cast<int>(state.items.size())) {
      return;
    }
    COLORREF back = selected ? (focused ? FocusColor() : GetSysColor(COLOR_3DLIGHT)) : kFaceColor;
    if (!selected && sub.clrTextBk != CLR_DEFAULT) {
      back = sub.clrTextBk;
    }
    // White-on-focus text must stay readable, so a focused selection overrides a colour given for
    // the cell. A selection without the focus still takes that text colour, though not its
    // background.
    const COLORREF text = selected && focused ? kFaceColor : sub.clrText != CLR_DEFAULT ? sub.clrText : kTextColor;
    FillSolid(hdc, cell, back);
    RECT label = cell;
    // The check box and icon belong to the first column. Rect computes the same offsets for its
    // callers, so a change here must be made there too.
    if (column == 0) {
      if (HasCheckBoxes(state)) {
        PaintCheckBox(hdc, cell, CheckBoxSide(window, state), IsChecked(item));
        label.left += CheckBoxSide(window, state) + 4;
      }
      if (state.smallImages != nullptr && item.image >= 0) {
        const int side = IconSide(state);
        ImageList_Draw(state.smallImages, item.image, hdc, label.left + 1, cell.top + (cell.bottom - cell.top - side) / 2,
                       ILD_NORMAL);
      }
      // The icon's width is left free even when this row has no image, so labels line up from row
      // to row.
      label.left += IconSide(state) + (IconSide(state) > 0 ? 2 : 0);
    }
    // A row may have fewer texts than the list has columns; the missing ones draw as empty. The
    // reference keeps the resulting temporary alive to the end of the pass.
    const std::u16string& value = column < item.texts.size() ? item.texts[column] : std::u16string();
    const int format = column < state.columns.size() ? state.columns[column].format : LVCFMT_LEFT;
    DrawLabel(hdc, value, RECT{label.left + 3, label.top, label.right - 3, label.bottom},
              format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT, text);
    // The owner draws over the cell it asked to see painted.
    if ((subAnswer & CDRF_NOTIFYPOSTPAINT) != 0) {
      (void)ask.Ask(sub, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, cell, index, static_cast<int>(column), item.data);
      if (!IsWindow(window) || index >= static_cast<int>(state.items.size())) {
        return;
      }
    }
  }
  // A selected row already shows the focus by its fill, so the frame is drawn just for a focused
  // row that is not selected.
  if ((item.state & LVIS_FOCUSED) != 0 && focused && !selected) {
    FrameSolid(hdc, row, FocusColor());
  }
}

void PaintScrollBar(HWND window, HDC hdc, const ListViewState& state) {
  if ((StyleOf(window) & WS_VSCROLL) == 0) {
    return;
  }
  const RECT area = RowsArea(window);
  RECT bar{area.right, area.top, area.right + ScaleToScreen(6), area.bottom};
  FillSolid(hdc, bar, GetSysColor(COLOR_3DLIGHT));
  const int count = static_cast<int>(state.items.size());
  const int rows = VisibleRows(window, state);
  // When all rows fit there is only the empty track. Past this test count is above rows, so the
  // divisions below have a positive divisor.
  if (count <= rows) {
    return;
  }
  const int height = bar.bottom - bar.top;
  const int thumb = std::max(height * rows / count, ScaleToScreen(8));
  // The thumb travels over the height it does not fill. For 100 rows with 10 visible and a height
  // of 200, the thumb is 20 high, and top 45 puts it at 180 * 45 / 90 = 90. The product is taken
  // in 64 bits because a long list would overflow an int.
  const int top = bar.top + static_cast<int>(static_cast<int64_t>(height - thumb) * state.top / std::max(count - rows, 1));
  FillSolid(hdc, RECT{bar.left + 1, top, bar.right - 1, top + thumb}, kFrameColor);
}

}  // namespace

void PaintListView(HWND window, ListViewState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  // While a label is being edited the focus is in the editor window, and the list still paints as
  // focused so that its selection keeps its colour.
  const bool focused = HasFocus(window) || (state.editor != nullptr && GetFocus() == state.editor);
  FillSolid(hdc, paint.Client(), kFaceColor);
  DrawAsk ask{window, hdc};
  NMLVCUSTOMDRAW draw;
  const LRESULT answer = ask.Ask(draw, CDDS_PREPAINT, paint.Client(), -1, 0, 0);
  ask.enabled = (answer & CDRF_NOTIFYITEMDRAW) != 0;
  if (!IsWindow(window)) {
    return;
  }
  PaintHeader(window, hdc, state);
  const RECT area = RowsArea(window);
  {
    // One row more than the visible count covers a row cut off at the bottom.
    const int rows = VisibleRows(window, state) + 1;
    for (int index = state.top; index < static_cast<int>(state.items.size()) && index < state.top + rows; ++index) {
      PaintRow(window, hdc, state, index, ask, focused);
      if (!IsWindow(window)) {
        return;
      }
    }
  }
  // Painted after the rows, to cover whatever the last one drew below the rows area.
  FillSolid(hdc, RECT{area.left, area.bottom, area.right, paint.Client().bottom}, kFaceColor);
  PaintScrollBar(window, hdc, state);
  // The border comes last so that nothing painted earlier covers it.
  if ((StyleOf(window) & WS_BORDER) != 0) {
    FrameSolid(hdc, paint.Client(), HasFocus(window) ? FocusColor() : kFrameColor);
  }
}

}  // namespace nubrio::platform
