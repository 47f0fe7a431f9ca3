/*
 * Wraps the list view messages that the dialogs need, so that callers deal in row indexes and
 * strings. PrepareReadingListView comes first, because it inserts the column the rows are shown
 * in; after that rows are appended, read, renamed, checked and selected by index. No state is kept
 * here: the control holds the texts, the check marks and the selection, and indexes shift when a
 * row is deleted.
 */
#include "library/window/ListViewRows.h"

#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kTextLimit = 260;
constexpr UINT kUnchecked = 1;
constexpr UINT kChecked = 2;

}  // namespace

void PrepareReadingListView(HWND list, bool checkBoxes) {
  if (list == nullptr) {
    return;
  }
  if (checkBoxes) {
    // With a mask of 0 the message replaces the whole extended style, so any style not named here
    // is cleared.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  }
  LVCOLUMNW column;
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.pszText = const_cast<char16_t*>(u"");
  RECT client;
  GetClientRect(list, &client);
  // Client coordinates start at 0, so right is the full width; it is measured once, when the
  // column is made.
  column.cx = client.right;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

int AppendListRow(HWND list, const std::u16string& text) {
  // The item structure wants a writable pointer, hence a local copy that lives until the message
  // returns.
  std::u16string copy = text;
  LVITEMW item;
  item.mask = LVIF_TEXT;
  item.iItem = ListRowCount(list);
  item.pszText = copy.data();
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListRowCount(HWND list) {
  return list != nullptr ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

std::vector<std::u16string> ListRowTexts(HWND list) {
  std::vector<std::u16string> texts;
  const int count = ListRowCount(list);
  for (int i = 0; i < count; ++i) {
    // The limit counts the terminating zero, so at most 259 characters of a row come back.
    WCHAR buffer[kTextLimit] = {};
    LVITEMW item;
    item.pszText = buffer;
    item.cchTextMax = kTextLimit;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(buffer);
  }
  return texts;
}

void SetListRowText(HWND list, int index, const std::u16string& text) {
  std::u16string copy = text;
  LVITEMW item;
  item.pszText = copy.data();
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void SetListRowChecked(HWND list, int index, bool checked) {
  LVITEMW item;
  item.stateMask = LVIS_STATEIMAGEMASK;
  // The check box is state image 1 (clear) or 2 (ticked), stored in bits 12 to 15: ticked gives
  // 0x2000, clear 0x1000.
  item.state = INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked);
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

bool IsListRowChecked(HWND list, int index) {
  const auto state = static_cast<UINT>(
      SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(LVIS_STATEIMAGEMASK)));
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(kChecked);
}

int SelectedListRow(HWND list) {
  // Starting from -1 searches from the first row on.
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectListRow(HWND list, int index) {
  LVITEMW item;
  item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // A last parameter of 0 does not accept a partly visible row, so the list scrolls until it shows
  // whole.
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), 0);
}

}  // namespace nubrio
