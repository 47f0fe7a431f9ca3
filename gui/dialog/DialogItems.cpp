// The control operations of Dialog.

#include "gui/dialog/Dialog.h"
#include "platform/ctl/Controls.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// The count given to GetDlgItemTextW includes the closing zero, so at most 49 characters and the
// zero are written, and the caller's buffer must hold 50.
constexpr int kItemTextLimit = 50;

}  // namespace

// Null while the dialog has no window or when the id names no control; SetItemFont, ShowItem and
// InvalidateItem rely on this to do nothing.
HWND Dialog::GetItem(int id) const { return m_window != nullptr ? GetDlgItem(m_window, id) : nullptr; }

void Dialog::SetItemFont(int id, HFONT font) {
  if (HWND item = GetItem(id)) {
    SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  }
}

int Dialog::ComboAddString(int id, const char16_t* text) {
  // Empty text is refused with -1, the same value as CB_ERR, so it never becomes a blank entry.
  if (text == nullptr || *text == 0) {
    return -1;
  }
  // Index -1 puts the entry at the end, and CB_INSERTSTRING does not sort, so entries keep the
  // order in which they are added.
  return static_cast<int>(SendDlgItemMessageW(m_window, id, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text)));
}

int Dialog::ComboGetCount(int id) const { return static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETCOUNT, 0, 0)); }

// No buffer size is passed: the caller must have room for ComboGetItemTextLength plus one
// character for the closing zero.
void Dialog::ComboGetItemText(int id, int index, char16_t* buffer) {
  SendDlgItemMessageW(m_window, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
}

int Dialog::ComboGetItemTextLength(int id, int index) const {
  return static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}

// Index -1 clears the selection.
void Dialog::ComboSetSelection(int id, int index) {
  SendDlgItemMessageW(m_window, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Dialog::ComboGetSelection(int id) const {
  return static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETCURSEL, 0, 0));
}

void Dialog::SetItemText(int id, const char16_t* text) { SetDlgItemTextW(m_window, id, text); }

void Dialog::SetItemInt(int id, std::uint32_t value) { SetDlgItemInt(m_window, id, value, FALSE); }

bool Dialog::GetItemText(int id, char16_t* buffer) {
  // A zero length stands for both an empty control and a failed read; the two cannot be told apart
  // here.
  return GetDlgItemTextW(m_window, id, buffer, kItemTextLimit) == 0;
}

// Read as signed, while SetItemInt writes unsigned. With no success flag asked for, text that is
// not a number gives 0, just like a real 0.
int Dialog::GetItemInt(int id) const { return static_cast<int>(GetDlgItemInt(m_window, id, nullptr, TRUE)); }

// The third state of a three-state box, BST_INDETERMINATE (2), counts as not checked.
bool Dialog::IsItemChecked(int id) const { return SendDlgItemMessageW(m_window, id, BM_GETCHECK, 0, 0) == 1; }

void Dialog::SetItemChecked(int id, bool checked) {
  SendDlgItemMessageW(m_window, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Dialog::EnableItem(int id, bool enable) { EnableWindow(GetItem(id), enable ? TRUE : FALSE); }

namespace {

void ChangeStyle(HWND item, DWORD add, DWORD remove) {
  if (item != nullptr) {
    const auto style = static_cast<DWORD>(GetWindowLongW(item, GWL_STYLE));
    // The removal mask is applied last, so a bit named in both add and remove ends up cleared.
    SetWindowLongW(item, GWL_STYLE, static_cast<LONG_PTR>((style | add) & ~remove));
    InvalidateRect(item, nullptr, FALSE);
  }
}

}  // namespace

void Dialog::SetItemPassword(int id) { ChangeStyle(GetItem(id), ES_PASSWORD, 0); }

void Dialog::ShowItem(int id, bool show) {
  if (HWND item = GetItem(id)) {
    ShowWindow(item, show ? SW_SHOW : SW_HIDE);
  }
}

void Dialog::SetItemMultiline(int id) {
  ChangeStyle(GetItem(id), ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, 0);
}

void Dialog::InvalidateItem(int id) {
  HWND item = GetItem(id);
  if (item == nullptr) {
    return;
  }
  RECT rect;
  RECT dialog;
  GetWindowRect(item, &rect);
  GetWindowRect(m_window, &dialog);
  RECT moved{rect.left - dialog.left, rect.top - dialog.top, rect.right - dialog.left, rect.bottom - dialog.top};
  InvalidateRect(m_window, &moved, TRUE);
}

}  // namespace nubrio
