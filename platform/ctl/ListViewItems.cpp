// The list view's rows and columns: the messages that read and change them.

#include <algorithm>
#include <numeric>

#include "platform/AsciiCase.h"
#include "platform/ctl/ListViewState.h"

namespace nubrio::platform {

namespace {

// A list holds this many rows at most; inserting more fails.
constexpr size_t kMaxItems = 1u << 22;

// The index is unsigned, so a negative row cast to WPARAM turns into a huge number and fails the
// same test as a row past the end.
bool Valid(const ListViewState& state, WPARAM index) { return index < state.items.size(); }

// Capacity counts the terminator: with room for 4, "Hello" becomes "Hel" and a zero. A null buffer
// or a capacity of zero or less writes nothing.
void CopyText(const std::u16string& text, WCHAR* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) {
    return;
  }
  const size_t count = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
}

// Grows the row's texts on demand, whatever number of columns the list has. Setting column 3 on a
// row with one text leaves four, with 1 and 2 empty. Columns outside 0 to 255 are ignored, which
// bounds the growth, and a null text is stored as an empty one.
void SetText(ListViewItem& item, int column, const WCHAR* text) {
  if (column < 0 || column > 255) {
    return;
  }
  if (item.texts.size() <= static_cast<size_t>(column)) {
    item.texts.resize(static_cast<size_t>(column) + 1);
  }
  item.texts[static_cast<size_t>(column)] = text != nullptr ? text : u"";
}

LRESULT Insert(HWND window, ListViewState& state, const LVITEMW* request) {
  if (request == nullptr || state.items.size() >= kMaxItems) {
    return -1;
  }
  ListViewItem item;
  // A row has at least its first text from here on. Find reads texts[0] without a check and relies
  // on it.
  item.texts.resize(1);
  if ((request->mask & LVIF_TEXT) != 0) {
    SetText(item, 0, request->pszText);
  }
  if ((request->mask & LVIF_IMAGE) != 0) {
    item.image = request->iImage;
  }
  if ((request->mask & LVIF_PARAM) != 0) {
    item.data = request->lParam;
  }
  if ((request->mask & LVIF_STATE) != 0) {
    // Selection and focus are held back here and set through ChangeItemState once the row is in
    // the list, so that other rows give them up and the parent is notified.
    item.state = request->state & request->stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED);
  }
  // With check boxes on, a row needs a state image. One that comes without any gets image 1, the
  // unchecked box in Win32 numbering.
  if (HasCheckBoxes(state) && (item.state & LVIS_STATEIMAGEMASK) == 0) {
    item.state |= INDEXTOSTATEIMAGEMASK(1);
  }
  // Clamps the place to the list: with 5 rows, a request for 99 appends at 5, and a negative one
  // goes to 0.
  const size_t at = std::min(static_cast<size_t>(std::max(request->iItem, 0)), state.items.size());
  state.items.insert(state.items.begin() + static_cast<long>(at), std::move(item));
  // A row inserted above the first visible one pushes the rest down, so top moves along and the
  // view stays on the same rows. With top at 10, inserting at 3 makes it 11, while inserting at 10
  // leaves it and shows the new row first.
  if (static_cast<int>(at) < state.top) {
    ++state.top;
  }
  if ((request->mask & LVIF_STATE) != 0 && (request->state & request->stateMask & (LVIS_SELECTED | LVIS_FOCUSED)) != 0) {
    ChangeItemState(window, state, static_cast<int>(at), request->state & (LVIS_SELECTED | LVIS_FOCUSED),
                    request->stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
  }
  Redraw(window);
  return static_cast<LRESULT>(at);
}

LRESULT GetItem(const ListViewState& state, LVITEMW* request) {
  if (request == nullptr || !Valid(state, static_cast<WPARAM>(request->iItem))) {
    return FALSE;
  }
  const ListViewItem& item = state.items[static_cast<size_t>(request->iItem)];
  if ((request->mask & LVIF_TEXT) != 0) {
    // A row may hold fewer texts than there are columns. A missing one reads as empty, and a
    // negative sub-item counts as column 0.
    const size_t column = static_cast<size_t>(std::max(request->iSubItem, 0));
    CopyText(column < item.texts.size() ? item.texts[column] : u"", request->pszText, request->cchTextMax);
  }
  if ((request->mask & LVIF_IMAGE) != 0) {
    request->iImage = item.image;
  }
  if ((request->mask & LVIF_PARAM) != 0) {
    request->lParam = item.data;
  }
  if ((request->mask & LVIF_STATE) != 0) {
    // The caller gets just the bits named in its stateMask; the others come back as zero.
    request->state = item.state & request->stateMask;
  }
  return TRUE;
}

LRESULT SetItem(HWND window, ListViewState& state, const LVITEMW* request) {
  if (request == nullptr || !Valid(state, static_cast<WPARAM>(request->iItem))) {
    return FALSE;
  }
  ListViewItem& item = state.items[static_cast<size_t>(request->iItem)];
  if ((request->mask & LVIF_TEXT) != 0) {
    SetText(item, request->iSubItem, request->pszText);
  }
  if ((request->mask & LVIF_IMAGE) != 0) {
    item.image = request->iImage;
  }
  if ((request->mask & LVIF_PARAM) != 0) {
    item.data = request->lParam;
  }
  // State goes last and through ChangeItemState, since its notifications run the owner's code. The
  // item reference above is not used after that, because the owner may have changed the rows by
  // then.
  if ((request->mask & LVIF_STATE) != 0) {
    ChangeItemState(window, state, request->iItem, request->state, request->stateMask);
  }
  Redraw(window);
  return TRUE;
}

LRESULT Delete(HWND window, ListViewState& state, WPARAM index) {
  if (!Valid(state, index)) {
    return FALSE;
  }
  NMLISTVIEW deleted;
  deleted.iItem = static_cast<int>(index);
  deleted.lParam = state.items[index].data;
  // The parent hears of the deletion while the row is still in the list, with its lParam in the
  // notice, so it can release what belongs to the row.
  NotifyParent(window, deleted.hdr, LVN_DELETEITEM);
  // The handler may have destroyed the window or removed rows itself, so both are tested again
  // before the erase.
  if (!IsWindow(window) || !Valid(state, index)) {
    return FALSE;
  }
  state.items.erase(state.items.begin() + static_cast<long>(index));
  // Keeps top on an existing row: with 5 rows and top at 4, deleting one brings top to 3. An empty
  // list has top 0.
  state.top = std::clamp(state.top, 0, std::max(static_cast<int>(state.items.size()) - 1, 0));
  Redraw(window);
  return TRUE;
}

// The search begins after the start row, so -1 covers the whole list. With both flags set, a row
// matches on either its data or its first text, and the text must be equal in full apart from
// ASCII case.
LRESULT Find(const ListViewState& state, int start, const LVFINDINFOW* info) {
  if (info == nullptr) {
    return -1;
  }
  for (size_t i = static_cast<size_t>(std::max(start + 1, 0)); i < state.items.size(); ++i) {
    const ListViewItem& item = state.items[i];
    if ((info->flags & LVFI_PARAM) != 0 && item.data == info->lParam) {
      return static_cast<LRESULT>(i);
    }
    if ((info->flags & LVFI_STRING) != 0 && info->psz != nullptr && EqualIgnoringAsciiCase(item.texts[0], info->psz)) {
      return static_cast<LRESULT>(i);
    }
  }
  return -1;
}

LRESULT Sort(HWND window, ListViewState& state, LPARAM sortParam, PFNLVCOMPARE compare) {
  if (compare == nullptr) {
    return FALSE;
  }
  // The owner's function compares the lParam values of two rows, not their indexes. The stable
  // sort keeps rows it calls equal in their present order. Selection, focus and check state are
  // stored in the item and so travel with the row.
  std::stable_sort(state.items.begin(), state.items.end(), [&](const ListViewItem& a, const ListViewItem& b) {
    return compare(a.data, b.data, sortParam) < 0;
  });
  Redraw(window);
  return TRUE;
}

LRESULT Column(HWND window, ListViewState& state, UINT message, WPARAM index, const LVCOLUMNW* request) {
  if (message == LVM_INSERTCOLUMNW) {
    if (request == nullptr || state.columns.size() >= 64) {
      return -1;
    }
    // A place past the last column appends.
    const size_t at = std::min(static_cast<size_t>(index), state.columns.size());
    ListViewColumn column;
    column.width = (request->mask & LVCF_WIDTH) != 0 ? request->cx : ScaleToScreen(60);
    column.format = (request->mask & LVCF_FMT) != 0 ? request->fmt : LVCFMT_LEFT;
    column.text = (request->mask & LVCF_TEXT) != 0 && request->pszText != nullptr ? request->pszText : u"";
    state.columns.insert(state.columns.begin() + static_cast<long>(at), column);
    for (ListViewItem& item : state.items) {
      // Later texts move one place right to stay under their columns: A, B, C with a column
      // inserted at 1 becomes A, empty, B, C. Rows with too few texts to reach that place need no
      // change, as missing texts read as empty. The first text is never moved.
      if (item.texts.size() > at && at > 0) {
        item.texts.insert(item.texts.begin() + static_cast<long>(at), u"");
      }
    }
    Redraw(window);
    return static_cast<LRESULT>(at);
  }
  if (index >= state.columns.size() || request == nullptr) {
    return FALSE;
  }
  ListViewColumn& column = state.columns[index];
  if (message == LVM_SETCOLUMNW) {
    // Fields not named in the mask keep their present value, whereas a new column gets defaults
    // for them.
    column.width = (request->mask & LVCF_WIDTH) != 0 ? request->cx : column.width;
    column.format = (request->mask & LVCF_FMT) != 0 ? request->fmt : column.format;
    if ((request->mask & LVCF_TEXT) != 0) {
      column.text = request->pszText != nullptr ? request->pszText : u"";
    }
    Redraw(window);
    return TRUE;
  }
  // What is left is the read request, which answers in the caller's own structure. The const comes
  // from the parameter it shares with the two writing messages.
  auto* out = const_cast<LVCOLUMNW*>(request);
  out->cx = column.width;
  out->fmt = column.format;
  if ((out->mask & LVCF_TEXT) != 0) {
    CopyText(column.text, out->pszText, out->cchTextMax);
  }
  return TRUE;
}

LRESULT Rect(HWND window, const ListViewState& state, UINT message, WPARAM index, RECT* rect) {
  if (rect == nullptr || !Valid(state, index)) {
    return FALSE;
  }
  // The caller's rectangle carries the question as well as the answer: left holds the part wanted
  // and, for a sub-item, top holds the column. Both must be read before the result is stored over
  // them.
  const int column = message == LVM_GETSUBITEMRECT ? rect->top : 0;
  RECT bounds = message == LVM_GETSUBITEMRECT ? SubItemBounds(window, state, static_cast<int>(index), column)
                                              : ItemBounds(window, state, static_cast<int>(index));
  const int kind = rect->left;
  // These offsets must match the ones PaintRow uses. With check boxes and icons both 16 wide, the
  // icon part begins at 20 and the label at 20 + 16 + 2 = 38 from the cell's left edge.
  const int skip = CheckBoxSide(window, state) + (HasCheckBoxes(state) ? 4 : 0);
  if (kind == LVIR_ICON) {
    bounds.left += skip;
    bounds.right = bounds.left + IconSide(state);
  } else if (kind == LVIR_LABEL && column == 0) {
    bounds.left += skip + IconSide(state) + (IconSide(state) > 0 ? 2 : 0);
    if (!state.columns.empty()) {
      bounds.right = std::min<LONG>(bounds.right, SubItemBounds(window, state, static_cast<int>(index), 0).right);
    }
  }
  *rect = bounds;
  return TRUE;
}

}  // namespace

// Starts after the given row, so -1 begins at row 0. Only the selected and focused flags are
// looked at: when both are set a row must have both, and with neither the next row is the answer.
int NextItem(const ListViewState& state, int start, UINT flags) {
  for (size_t i = static_cast<size_t>(std::max(start + 1, 0)); i < state.items.size(); ++i) {
    const UINT itemState = state.items[i].state;
    if (((flags & LVNI_SELECTED) == 0 || (itemState & LVIS_SELECTED) != 0) &&
        ((flags & LVNI_FOCUSED) == 0 || (itemState & LVIS_FOCUSED) != 0)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool ChangeItemState(HWND window, ListViewState& state, int index, UINT value, UINT mask) {
  if (index < 0 || index >= static_cast<int>(state.items.size())) {
    return false;
  }
  // One row has the focus, and a single-selection list one selected row.
  UINT unique = value & mask & LVIS_FOCUSED;
  if ((StyleOf(window) & LVS_SINGLESEL) != 0) {
    unique |= value & mask & LVIS_SELECTED;
  }
  // Other rows give up the bit before this one takes it. The nested call passes a value of 0,
  // which makes its own unique empty, so the recursion goes one level deep and no further.
  for (size_t i = 0; unique != 0 && i < state.items.size() && IsWindow(window); ++i) {
    if (static_cast<int>(i) != index && (state.items[i].state & unique) != 0) {
      ChangeItemState(window, state, static_cast<int>(i), 0, unique);
    }
  }
  // The nested calls notified the parent, which may have destroyed the window or removed rows.
  if (!IsWindow(window) || index >= static_cast<int>(state.items.size())) {
    return false;
  }
  const UINT old = state.items[static_cast<size_t>(index)].state;
  // Bits outside the mask survive. A row both focused and selected (3), with mask 2 and value 0,
  // ends up as 1: still focused, no longer selected.
  const UINT next = (old & ~mask) | (value & mask);
  if (next == old) {
    return false;
  }
  NMLISTVIEW change;
  change.iItem = index;
  change.uOldState = old;
  change.uNewState = next;
  change.uChanged = LVIF_STATE;
  change.lParam = state.items[static_cast<size_t>(index)].data;
  if (NotifyParent(window, change.hdr, LVN_ITEMCHANGING) != 0 || !IsWindow(window) ||
      index >= static_cast<int>(state.items.size())) {
    return false;
  }
  // The row is looked up again by index, because a reference taken before the notice would dangle
  // if the handler had added or removed rows.
  state.items[static_cast<size_t>(index)].state = next;
  Redraw(window);
  // Sent after the new state is stored, so a parent that asks for the row's state from its handler
  // gets the new one.
  NotifyParent(window, change.hdr, LVN_ITEMCHANGED);
  return true;
}

void SelectOnly(HWND window, ListViewState& state, int index) {
  // Clears the other rows here because ChangeItemState takes selection from them only in a
  // single-selection list; in other lists they would stay selected.
  for (size_t i = 0; i < state.items.size() && IsWindow(window); ++i) {
    if (static_cast<int>(i) != index && (state.items[i].state & (LVIS_SELECTED | LVIS_FOCUSED)) != 0) {
      ChangeItemState(window, state, static_cast<int>(i), 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  if (IsWindow(window)) {
    ChangeItemState(window, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(window, state, index);
    Redraw(window);
  }
}

LRESULT ListViewItemMessage(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(state.items.size());
    case LVM_INSERTITEMW: return Insert(window, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW: return GetItem(state, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW: return SetItem(window, state, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM: return Delete(window, state, wParam);
    case LVM_DELETEALLITEMS: {
      // One notice stands for the whole list, and the rows are still there while the parent
      // handles it.
      NMLISTVIEW all;
      NotifyParent(window, all.hdr, LVN_DELETEALLITEMS);
      state.items.clear();
      state.top = 0;
      Redraw(window);
      return TRUE;
    }
    case LVM_SETITEMCOUNT:
      // Only sets memory aside for rows to come: the item count does not change. The cap keeps a
      // huge request from reserving more than the list may hold.
      state.items.reserve(std::min(static_cast<size_t>(wParam), kMaxItems));
      return TRUE;
    case LVM_GETNEXTITEM: return NextItem(state, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETITEMSTATE:
      return Valid(state, wParam) ? static_cast<LRESULT>(state.items[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_SETITEMSTATE: {
      const auto* request = reinterpret_cast<const LVITEMW*>(lParam);
      if (request == nullptr) {
        return FALSE;
      }
      // Row -1 means all rows. Each change notifies the parent, so the window is tested again on
      // each pass.
      if (static_cast<int>(wParam) == -1) {
        for (size_t i = 0; i < state.items.size() && IsWindow(window); ++i) {
          ChangeItemState(window, state, static_cast<int>(i), request->state, request->stateMask);
        }
        return TRUE;
      }
      ChangeItemState(window, state, static_cast<int>(wParam), request->state, request->stateMask);
      // The result tells whether the row exists, not whether its state changed; a change the
      // parent refused still gives TRUE.
      return Valid(state, wParam) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTW: {
      auto* request = reinterpret_cast<LVITEMW*>(lParam);
      if (request == nullptr || !Valid(state, wParam)) {
        return 0;
      }
      const ListViewItem& item = state.items[wParam];
      const size_t column = static_cast<size_t>(std::max(request->iSubItem, 0));
      const std::u16string text = column < item.texts.size() ? item.texts[column] : u"";
      CopyText(text, request->pszText, request->cchTextMax);
      // Returns the characters that fit, without the terminator: "Hello" with cchTextMax 4 gives
      // 3.
      return static_cast<LRESULT>(std::min<size_t>(text.size(), std::max(request->cchTextMax - 1, 0)));
    }
    case LVM_SETITEMTEXTW: {
      const auto* request = reinterpret_cast<const LVITEMW*>(lParam);
      if (request == nullptr || !Valid(state, wParam)) {
        return FALSE;
      }
      SetText(state.items[wParam], request->iSubItem, request->pszText);
      Redraw(window);
      return TRUE;
    }
    case LVM_FINDITEMW: return Find(state, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_SORTITEMS: return Sort(window, state, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_INSERTCOLUMNW:
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: return Column(window, state, message, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN:
      if (wParam >= state.columns.size()) {
        return FALSE;
      }
      state.columns.erase(state.columns.begin() + static_cast<long>(wParam));
      for (ListViewItem& item : state.items) {
        // The first text stays even when column 0 is deleted, which keeps the rule that a row has
        // at least one. For other columns the later texts move one place left.
        if (wParam > 0 && item.texts.size() > wParam) {
          item.texts.erase(item.texts.begin() + static_cast<long>(wParam));
        }
      }
      Redraw(window);
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return wParam < state.columns.size() ? state.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= state.columns.size()) {
        return FALSE;
      }
      // The width is the low word read as a signed 16-bit number, so values from 0x8000 up are
      // negative and become 0.
      state.columns[wParam].width = std::clamp(static_cast<int>(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))), 0, 32767);
      Redraw(window);
      return TRUE;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: return Rect(window, state, message, wParam, reinterpret_cast<RECT*>(lParam));
    default: return ListViewInputMessage(window, state, message, wParam, lParam);
  }
}

}  // namespace nubrio::platform
