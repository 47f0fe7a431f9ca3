// ListWindow: rows, selection, the details column, sorting, showing.

#include <algorithm>
#include <initializer_list>

#include "gui/controls/ListRow.h"
#include "gui/controls/ListWindow.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// The sort value is what SortItems packed: 9 means kind 4 ascending, as 9 >> 1 is 4 and the low
// bit is 1. Compare is asked for ascending order in both cases and the sign is turned here,
// because its own flag reverses only text kinds. A missing row compares as equal.
int CompareRows(LPARAM first, LPARAM second, LPARAM sort) {
  const auto* a = reinterpret_cast<const ListRow*>(first);
  const auto* b = reinterpret_cast<const ListRow*>(second);
  if (a == nullptr || b == nullptr) {
    return 0;
  }
  const int order = a->Compare(*b, static_cast<int>(sort >> 1), true);
  return (sort & 1) != 0 ? order : -order;
}

void SetText(HWND list, int index, int column, const ListRow& row, int kind) {
  TextString text;
  row.GetColumnText(text, kind);
  // The control copies the text during the message, so a local string is enough.
  std::u16string wide = WideText(text);
  LVITEMW item;
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Whether the focus is in one of the windows or in a child of one.
bool HoldsFocus(std::initializer_list<HWND> windows) {
  // Climbs from the focused window through its parents, so a focused child, such as an edit box
  // inside the list, counts too. No focus at all gives false.
  for (HWND window = GetFocus(); window != nullptr; window = GetParent(window)) {
    if (std::find(windows.begin(), windows.end(), window) != windows.end()) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Kind 0 removes the second column, any other kind adds it if needed and fills it again for every
// row. A failed insertion leaves the list with one column and m_detailKind at 0.
bool ListWindow::ShowDetailsColumn(int kind) {
  RECT client;
  GetClientRect(m_owner, &client);
  if (kind == 0) {
    if (m_detailKind != 0) {
      SendMessageW(m_list, LVM_DELETECOLUMN, 1, 0);
    }
    // Set before Layout, which gives the first column the full width only when the kind is 0.
    m_detailKind = 0;
    Layout(client.left, client.top, client.right, client.bottom);
    return true;
  }
  if (m_detailKind == 0) {
    LVCOLUMNW column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_RIGHT;
    column.pszText = const_cast<char16_t*>(u"");
    if (SendMessageW(m_list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)) < 0) {
      return false;
    }
    // Layout must already see the new kind, or it would give the first column the whole width and
    // the second none.
    m_detailKind = kind;
    Layout(client.left, client.top, client.right, client.bottom);
  }
  m_detailKind = kind;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (ListRow* row = GetItem(i)) {
      SetText(m_list, i, 1, *row, kind);
    }
  }
  // The new widths may have changed what is in view, so the selected row is scrolled back into it.
  const LRESULT selected = SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (selected >= 0) {
    SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), 0);
  }
  return true;
}

// Appends the row at the end. The item keeps only the pointer, which GetItem, CompareRows and
// SelectItem use later, so the ListRow must live as long as its item.
bool ListWindow::InsertItem(ListRow* row) {
  if (row == nullptr || m_list == nullptr) {
    return false;
  }
  LVITEMW item;
  item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  item.iItem = GetItemCount();
  item.iImage = row->GetIconIndex();
  item.lParam = reinterpret_cast<LPARAM>(row);
  const LRESULT index = SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  if (index < 0) {
    return false;
  }
  // The insertion carries no text, so each column is filled afterwards, at the index the control
  // returned.
  SetText(m_list, static_cast<int>(index), 0, *row, 0);
  if (m_detailKind != 0) {
    SetText(m_list, static_cast<int>(index), 1, *row, m_detailKind);
  }
  return true;
}

// Only the items go; nothing in this function deletes the ListRow objects behind them.
void ListWindow::DeleteAllItems() { SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0); }

void ListWindow::DeleteItem(int index) { SendMessageW(m_list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0); }

int ListWindow::GetItemCount() const {
  return m_list != nullptr ? static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

ListRow* ListWindow::GetItem(int index) const {
  LVITEMW item;
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // The message answers 0 for an index out of range, which gives null like a list not yet created.
  if (m_list == nullptr || SendMessageW(m_list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == 0) {
    return nullptr;
  }
  return reinterpret_cast<ListRow*>(item.lParam);
}

ListRow* ListWindow::GetSelectedItem() const {
  if (m_list == nullptr) {
    return nullptr;
  }
  // Starting from -1 searches from the top, so with several selected rows the first is returned.
  const LRESULT selected = SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  return selected >= 0 ? GetItem(static_cast<int>(selected)) : nullptr;
}

void ListWindow::SelectItem(ListRow* row) {
  // The first row is the fallback when row is null or not in the list. When row is found,
  // OnSelectionChanged is therefore called twice, first for row 0 and then for the one wanted.
  FocusItem(0);
  if (row == nullptr) {
    return;
  }
  LVFINDINFOW find;
  find.flags = LVFI_PARAM;
  find.lParam = reinterpret_cast<LPARAM>(row);
  const LRESULT index = SendMessageW(m_list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
  if (index >= 0) {
    FocusItem(static_cast<int>(index));
  }
}

// Moves keyboard focus, selection and scroll position to the row, then reports it. An index
// outside the list, or any index in an empty one, changes nothing and gives false.
bool ListWindow::FocusItem(int index) {
  if (index < 0 || index >= GetItemCount()) {
    return false;
  }
  SetFocus(m_list);
  LVITEMW state;
  // Only the bits named in stateMask are changed, so the item's other states stay.
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
  SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), 0);
  OnSelectionChanged(GetItem(index));
  return true;
}

RECT ListWindow::GetItemRect(int index) const {
  // The left field carries the kind of rectangle asked for into the message, which then overwrites
  // it with the answer.
  RECT rect{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

RECT ListWindow::GetSubItemRect(int index, int subItem) const {
  // Here the top field carries the column number in, besides the kind in left.
  RECT rect{LVIR_BOUNDS, subItem, 0, 0};
  SendMessageW(m_list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

void ListWindow::SortItems(int column, bool ascending) {
  if (GetItemCount() == 0) {
    return;
  }
  // Kind and direction share one number, since the callback gets a single value: kind 2 descending
  // is 4, ascending 5. The control hands CompareRows the items' lParam values, which are the
  // ListRow pointers.
  SendMessageW(m_list, LVM_SORTITEMS, static_cast<WPARAM>((column << 1) | (ascending ? 1 : 0)),
               reinterpret_cast<LPARAM>(&CompareRows));
  if (m_shown) {
    const LRESULT selected = SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (selected >= 0) {
      SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), 0);
    }
  }
}

void ListWindow::SetRedraw(bool redraw, bool invalidate) {
  SendMessageW(m_list, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
  // Turning redrawing back on does not by itself repaint what was skipped meanwhile, so the caller
  // asks for it with invalidate.
  if (invalidate) {
    InvalidateRect(m_list, nullptr, TRUE);
  }
}

bool ListWindow::TakeFocus() {
  if (m_list == nullptr || !m_shown || !CanTakeFocus()) {
    return false;
  }
  SetFocus(m_list);
  return true;
}

void ListWindow::Show(bool show) {
  m_shown = show;
  // The selection is remembered first because the layout can scroll it out of view; SelectItem
  // brings it back at the end.
  ListRow* selected = GetSelectedItem();
  // Hiding the window that has the focus leaves it with no window at all,
  // and the keys would go nowhere: the owner takes it back.
  const bool giveFocusBack = !show && HoldsFocus({m_fake, m_toolbar, m_list});
  for (HWND window : {m_fake, m_toolbar, m_list}) {
    if (window != nullptr) {
      ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    }
  }
  RECT client;
  GetClientRect(m_owner, &client);
  Layout(client.left, client.top, client.right, client.bottom);
  if (selected != nullptr) {
    SelectItem(selected);
  }
  // The focus is settled last, because SelectItem above also sets it to the list.
  if (show) {
    SetFocus(m_list);
  } else if (giveFocusBack && m_owner != nullptr) {
    SetFocus(m_owner);
  }
}

}  // namespace nubrio
