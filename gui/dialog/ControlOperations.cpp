/*
 * Turns calls that name a dialog and a control id into window messages, so callers need no control
 * handles. Where a combo function asks Spinner, it sends list-box messages on a Smartphone and
 * combo-box messages elsewhere, because the id belongs to a different kind of control there.
 * ReadText and AddText do the shared work of moving texts out of and into a control. Nothing is
 * stored here between calls.
 */
#include "gui/dialog/ControlOperations.h"

#include <vector>

#include "core/system/ShellApi.h"
#include "gui/dialog/IntegerList.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/Dialogs.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// List-box messages of the Smartphone's spinners.
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_GETITEMDATA = 0x0199;

bool Spinner() { return GetPlatformType() == PlatformType::kSmartphone; }

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}

// Asks for the length first, then for the text. The caller passes the pair of messages, so one
// routine serves list boxes and combo boxes; out is emptied first and stays empty when the length
// is unusable.
void ReadText(HWND dialog, int id, UINT lengthMessage, UINT textMessage, int index, TextString& out) {
  out.Clear();
  const LRESULT length = Send(dialog, id, lengthMessage, static_cast<WPARAM>(index), 0);
  // Both kinds of control answer -1 for a bad index, which ends here as well. The upper bound
  // keeps a strange answer from asking for a huge buffer.
  if (length <= 0 || length > 0x100000) {
    return;
  }
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  Send(dialog, id, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  // The reported length may be larger than the text, so the buffer is cut at its first terminator.
  buffer.resize(std::u16string(buffer.c_str()).size());
  AssignUtf16(out, buffer);
}

int AddText(HWND dialog, int id, const std::u16string& text) {
  if (text.empty()) {
    return -1;
  }
  // Index -1 appends without sorting, while CB_ADDSTRING sorts in a box that has the sort style.
  // Use the returned index for item data, not the count less one.
  return static_cast<int>(Spinner() ? Send(dialog, id, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()))
                                    : Send(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

}  // namespace

// The state also carries bits for pressed and focused: a checked box held down gives 5, and 5 & 1
// is still 1.
bool IsButtonChecked(HWND dialog, int id) { return (Send(dialog, id, BM_GETSTATE, 0, 0) & 1) != 0; }

void SetButtonCheck(HWND dialog, int id, bool checked) { Send(dialog, id, BM_SETCHECK, checked ? 1 : 0, 0); }

int ComboAddText(HWND dialog, int id, const TextString& text) { return AddText(dialog, id, WideText(text)); }

int ComboAddTextFromId(HWND dialog, int id, std::uint32_t stringId) {
  return AddText(dialog, id, LoadText(stringId));
}

void ComboReset(HWND dialog, int id) { Send(dialog, id, Spinner() ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0); }

int ComboCount(HWND dialog, int id) { return static_cast<int>(Send(dialog, id, Spinner() ? LB_GETCOUNT : CB_GETCOUNT, 0, 0)); }

// Gives -1 when nothing is selected.
int ComboGetSelection(HWND dialog, int id) {
  return static_cast<int>(Send(dialog, id, Spinner() ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

// Index -1 clears the selection.
void ComboSetSelection(HWND dialog, int id, int index) {
  Send(dialog, id, Spinner() ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ComboSetItemData(HWND dialog, int id, int index, LPARAM value) {
  Send(dialog, id, Spinner() ? LB_SETITEMDATA : CB_SETITEMDATA, static_cast<WPARAM>(index), value);
}

// An error also gives -1, so a stored value of -1 cannot be told from a bad index.
LPARAM ComboGetItemData(HWND dialog, int id, int index) {
  return Send(dialog, id, Spinner() ? LB_GETITEMDATA : CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

void ComboGetItemText(HWND dialog, int id, int index, TextString& out) {
  ReadText(dialog, id, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, out);
}

void ComboGetSelectedText(HWND dialog, int id, TextString& out) {
  out.Clear();
  const int selected = ComboGetSelection(dialog, id);
  if (selected < 0) {
    return;
  }
  // ComboGetItemText sends combo-box messages only, so a spinner's text is read here with the
  // list-box pair.
  if (Spinner()) {
    ReadText(dialog, id, LB_GETTEXTLEN, LB_GETTEXT, selected, out);
  } else {
    ComboGetItemText(dialog, id, selected, out);
  }
}

void ListDeleteString(HWND dialog, int id, int index) {
  // An index of -1, as for no selection, is ignored. Rows after the deleted one move up by one, so
  // delete several from the highest index down.
  if (index >= 0) {
    Send(dialog, id, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  }
}

int ListGetCount(HWND dialog, int id) { return static_cast<int>(Send(dialog, id, LB_GETCOUNT, 0, 0)); }

void ListGetSelectedItems(HWND dialog, int id, IntegerList& out) {
  const LRESULT count = Send(dialog, id, LB_GETSELCOUNT, 0, 0);
  // A single-selection list box answers -1 and adds nothing. out is not emptied first: new indexes
  // go behind those it already holds.
  if (count <= 0 || count > 0x10000) {
    return;
  }
  std::vector<int> items(static_cast<size_t>(count));
  const LRESULT got = Send(dialog, id, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
  // got is -1 on failure, which skips the loop.
  for (LRESULT i = 0; i < got && i < count; ++i) {
    out.Append(items[static_cast<size_t>(i)]);
  }
}

void EnableItem(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

void ShowItem(HWND dialog, int id, bool show) { ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }

void SetFocusItem(HWND dialog, int id) { SetFocus(GetDlgItem(dialog, id)); }

void FocusNextControl(HWND dialog, int id) {
  // TRUE says that the first parameter is a control's handle. Unlike SetFocus, this message also
  // keeps the default button's border right, and being posted it acts only after the current
  // message.
  PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

RECT GetItemClientRect(HWND dialog, int id) {
  RECT rect{};
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    return rect;
  }
  GetWindowRect(control, &rect);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // A control at screen position 110, 150 in a dialog whose client area starts at 100, 130 comes
  // out at 10, 20. A missing control has given the empty rectangle above.
  return RECT{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

void SetItemIcon(HWND dialog, int id, HICON icon) {
  // The control answers with its previous image, which is dropped here; a caller that owns its
  // icons must keep their handles to delete them.
  Send(dialog, id, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void SetItemIconFromResource(HWND dialog, int id, std::uint32_t iconId, int size) {
  // The control draws its own copy, so the loaded icon is ours to delete.
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, MakeIntResource(static_cast<WORD>(iconId)), IMAGE_ICON, size, size, 0));
  if (icon != nullptr) {
    Send(dialog, id, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    DestroyIcon(icon);
  }
}

// Both ends travel as 16-bit halves, so maximum must not exceed 65535: 70000 would arrive as 4464.
void ProgressSetRange(HWND dialog, int id, int maximum) { Send(dialog, id, PBM_SETRANGE, 0, MAKELPARAM(0, maximum)); }

void ProgressSetPos(HWND dialog, int id, int position) { Send(dialog, id, PBM_SETPOS, static_cast<WPARAM>(position), 0); }

int ProgressGetPos(HWND dialog, int id) { return static_cast<int>(Send(dialog, id, PBM_GETPOS, 0, 0)); }

// Reads the position back from the bar, so no counter has to be kept; the bar holds the sum within
// its range.
void ProgressAdvance(HWND dialog, int id, int steps) { ProgressSetPos(dialog, id, ProgressGetPos(dialog, id) + steps); }

}  // namespace nubrio
