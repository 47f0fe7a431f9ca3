/*
 * Builds dialogs from templates, keeps a record for each and runs the modal ones. Creation makes a
 * hidden window, enters its record, adds the controls, sends WM_INITDIALOG, then shows the window
 * and sets the focus. DialogWindowProc offers each message to the caller's procedure first and
 * falls back on DefDialogProc. EndDialog only marks the record; the loop in
 * DialogBoxIndirectParamW sees the mark and destroys the window. WM_DESTROY erases the record, so
 * a record pointer must be looked up again after calls that can run the procedure.
 */
#include <algorithm>
#include <map>
#include <string>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/DialogRecords.h"
#include "platform/ctl/SystemClasses.h"
#include "platform/res/StringTable.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kDialogClass = u"nubrioDialog";
// Leaves room for the DWLP_MSGRESULT slot, through which procedures hand back their answers.
constexpr int kDialogExtraBytes = 16;

// A map keeps its nodes in place, so a pointer to one record survives other dialogs coming and
// going. The counter only grows and gives each record its place in creation order.
struct DialogTable {
  std::map<HWND, DialogRecord> records;
  unsigned made = 0;
};

DialogTable& Table() {
  // Never freed, so a dialog destroyed while the program shuts down still finds the table.
  static auto* table = new DialogTable;
  return *table;
}

bool IsDescendant(HWND window, HWND ancestor) {
  // Climbs through WS_CHILD windows only, because GetParent of a pop-up gives its owner. A message
  // box owned by a dialog is thus not inside it, while a window counts as its own descendant.
  for (HWND at = window; at != nullptr; at = (StyleOf(at) & WS_CHILD) != 0 ? GetParent(at) : nullptr) {
    if (at == ancestor) {
      return true;
    }
  }
  return false;
}

// Messages whose answer is the procedure's own, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT;
}

bool CanTakeFocus(HWND window) {
  // The handle may be a remembered one whose window has since been destroyed, so IsWindow comes
  // before the other questions.
  return window != nullptr && IsWindow(window) && IsWindowVisible(window) && IsEnabled(window);
}

// Prefers the control that last had the focus, then the first tab stop. With neither, the focus
// stays where it is.
void RestoreFocus(HWND dialog, DialogRecord& record) {
  HWND target = CanTakeFocus(record.focus) && IsDescendant(record.focus, dialog)
                    ? record.focus
                    : GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target != nullptr) {
    SetFocus(target);
  }
}

LRESULT DefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* record = FindDialogRecord(dialog);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(dialog, &client);
      FillSolid(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_WINDOW));
      return 1;
    }
    // Closing only asks: the dialog stays open unless its procedure acts on IDCANCEL.
    case WM_CLOSE: SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); return 0;
    case WM_NEXTDLGCTL: {
      // Either wParam is the target itself, or it gives the direction from the focused control,
      // non-zero meaning backwards.
      HWND target = LOWORD(static_cast<WPARAM>(lParam)) != 0
                        ? reinterpret_cast<HWND>(wParam)
                        : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (CanTakeFocus(target)) {
        FocusDialogControl(target);
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (record != nullptr) {
        if (LOWORD(wParam) != WA_INACTIVE) {
          RestoreFocus(dialog, *record);
        } else if (IsDescendant(GetFocus(), dialog)) {
          // Noted while the focus is still inside, so that the next activation returns to the same
          // control.
          record->focus = GetFocus();
        }
      }
      return 0;
    // The dialog window does not keep the focus for itself but hands it on to a control.
    case WM_SETFOCUS:
      if (record != nullptr) {
        RestoreFocus(dialog, *record);
      }
      return 0;
    // Reached by dialogs without a procedure; for the others DialogWindowProc has already erased
    // the record.
    case WM_DESTROY: Table().records.erase(dialog); return 0;
    default: return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* record = FindDialogRecord(dialog);
  // Messages sent while CreateWindowExW is still running find no record and get the default
  // handling, so the caller's procedure does not see them.
  if (record != nullptr && record->proc != nullptr) {
    if (message == WM_NOTIFY) {
      // Clears the slot so that an answer left by an earlier message is not taken for this one's.
      SetWindowLongW(dialog, DWLP_MSGRESULT, 0);
    }
    const INT_PTR handled = record->proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the dialog, and then neither slot nor record can be read.
    if (!IsWindow(dialog)) {
      return handled;
    }
    // The record goes only after the procedure has seen WM_DESTROY, and whatever it answered.
    if (message == WM_DESTROY) {
      Table().records.erase(dialog);
      return 0;
    }
    if (AnswersDirectly(message)) {
      if (handled != 0) {
        return handled;
      }
    } else if (handled != 0 || message == WM_NOTIFY) {
      // A notification's answer is what the procedure left in the slot,
      // also when it answered 0 after setting it.
      const LONG_PTR answer = GetWindowLongW(dialog, DWLP_MSGRESULT);
      // For example, a procedure that stores 1 and returns 0 to a notification still answers 1. If
      // both are 0, the notification goes on to the default handling.
      if (handled != 0 || answer != 0) {
        return answer;
      }
    }
    if (handled != 0) {
      return 0;
    }
  }
  return DefDialogProc(dialog, message, wParam, lParam);
}

// "@123" stands for string 123 of the string table. A lone "@", or one followed by anything but
// digits such as "@12a", is kept as literal text.
std::u16string ItemText(const WCHAR* text) {
  std::u16string_view view = text != nullptr ? text : u"";
  if (view.size() > 1 && view[0] == u'@') {
    UINT id = 0;
    for (char16_t c : view.substr(1)) {
      // The bound is tested before multiplying, so id stays at or below 1000009 and can't
      // overflow.
      if (c < u'0' || c > u'9' || id > 100000) {
        return std::u16string(view);
      }
      id = id * 10 + static_cast<UINT>(c - u'0');
    }
    return LoadLocalStringW(id);
  }
  return std::u16string(view);
}

RECT Scaled(short x, short y, short cx, short cy) {
  // Position and size are scaled apart, so controls of equal width in the template stay equal
  // wherever they stand; scaling the right edge as a whole could differ by a pixel.
  return RECT{ScaleToScreen(x), ScaleToScreen(y), ScaleToScreen(x) + ScaleToScreen(cx),
              ScaleToScreen(y) + ScaleToScreen(cy)};
}

// Where a dialog goes: a child dialog in its parent's client area, a
// pop-up over its parent's window or centred in the work area.
RECT Placement(const DLGTEMPLATE& dialogTemplate, HWND parent) {
  RECT rect = Scaled(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
  if ((dialogTemplate.style & WS_CHILD) != 0) {
    return rect;
  }
  const RECT work = WorkArea();
  POINT origin{work.left, work.top};
  if ((dialogTemplate.style & DS_CENTER) != 0) {
    // The rectangle's own offset is subtracted because RectOffset adds it back. A 400-wide dialog
    // at x 10 in a 1920-wide area from 0 gets 760 - 10 = 750 and lands at 760.
    origin.x = work.left + (work.right - work.left - (rect.right - rect.left)) / 2 - rect.left;
    origin.y = work.top + (work.bottom - work.top - (rect.bottom - rect.top)) / 2 - rect.top;
  } else if (parent != nullptr) {
    RECT owner;
    GetWindowRect(parent, &owner);
    origin = POINT{owner.left, owner.top};
  }
  return RectOffset(rect, origin.x, origin.y);
}

// Creates the controls in template order, which is also their tab order. It stops at the first
// failure and leaves those already made to the caller, whose DestroyWindow takes them along.
bool CreateItems(HWND dialog, const DLGTEMPLATE& dialogTemplate) {
  for (const DLGITEMTEMPLATE& item : dialogTemplate.items) {
    const RECT rect = Scaled(item.x, item.y, item.cx, item.cy);
    const std::u16string text = ItemText(item.text);
    HWND control = CreateWindowExW(0, item.className, text.c_str(), item.style | WS_CHILD, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), nullptr, nullptr);
    if (control == nullptr) {
      return false;
    }
    // No redraw is asked for, since the dialog is still hidden. The font is the shared one and is
    // not the control's to delete.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(LookFont()), 0);
  }
  return true;
}

}  // namespace

// Has to succeed before the first dialog is made, as CreateWindowExW needs the class.
bool RegisterDialogClass() {
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &DialogWindowProc;
  windowClass.lpszClassName = kDialogClass;
  windowClass.cbWndExtra = kDialogExtraBytes;
  return RegisterClassW(&windowClass) != 0;
}

DialogRecord* FindDialogRecord(HWND dialog) {
  auto found = Table().records.find(dialog);
  return found != Table().records.end() ? &found->second : nullptr;
}

std::vector<HWND> DialogWindows() {
  std::vector<std::pair<unsigned, HWND>> ordered;
  for (const auto& [window, record] : Table().records) {
    ordered.emplace_back(record.order, window);
  }
  // The map is ordered by handle, which says nothing about age; sorting by the creation number
  // puts the oldest first.
  std::sort(ordered.begin(), ordered.end());
  std::vector<HWND> windows;
  for (const auto& entry : ordered) {
    windows.push_back(entry.second);
  }
  return windows;
}

// Finds the nearest dialog, counting the window itself, so a control on a child dialog gives that
// page and not the dialog around it.
HWND DialogOf(HWND window) {
  for (HWND at = window; at != nullptr; at = (StyleOf(at) & WS_CHILD) != 0 ? GetParent(at) : nullptr) {
    if (FindDialogRecord(at) != nullptr) {
      return at;
    }
  }
  return nullptr;
}

bool IsDialogWindow(HWND window) { return FindDialogRecord(window) != nullptr; }

WORD GetDialogTemplateId(HWND dialog) {
  const DialogRecord* record = FindDialogRecord(dialog);
  return record != nullptr ? record->templateId : 0;
}

// The dialog holding the focus wins; otherwise the most recently created visible one, as later
// entries overwrite earlier ones.
HWND GetFrontDialog() {
  if (HWND holder = DialogOf(GetFocus())) {
    return holder;
  }
  HWND front = nullptr;
  for (HWND dialog : DialogWindows()) {
    if (IsWindowVisible(dialog)) {
      front = dialog;
    }
  }
  return front;
}

void FocusDialogControl(HWND control) {
  SetFocus(control);
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
    SendMessageW(control, EM_SETSEL, 0, static_cast<LPARAM>(-1));
  }
  // Looked up after the focus change and the messages, which may have run the procedure and
  // removed the dialog.
  if (HWND dialog = DialogOf(control)) {
    FindDialogRecord(dialog)->focus = control;
  }
}

HWND CreateDialogIndirectParamW(HINSTANCE /*instance*/, const DLGTEMPLATE* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
  if (dialogTemplate == nullptr) {
    return nullptr;
  }
  const bool child = (dialogTemplate->style & WS_CHILD) != 0;
  const RECT rect = Placement(*dialogTemplate, parent);
  // WS_VISIBLE is held back so that the window does not appear before its controls exist and
  // WM_INITDIALOG has been handled.
  const DWORD style = (dialogTemplate->style & ~WS_VISIBLE) | (child ? WS_CHILD : WS_POPUP);
  HWND dialog = CreateWindowExW(0, kDialogClass, dialogTemplate->caption, style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
  if (dialog == nullptr) {
    return nullptr;
  }
  DialogTable& table = Table();
  // From here on messages reach the caller's procedure. If a control then fails, it sees
  // WM_DESTROY without ever having had WM_INITDIALOG.
  table.records[dialog] = DialogRecord{proc, dialogTemplate->id, nullptr, false, false, 0, ++table.made};
  if (!CreateItems(dialog, *dialogTemplate)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT focusFirst = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // The procedure may destroy the dialog while initialising, in which case creation reports null.
  DialogRecord* record = FindDialogRecord(dialog);
  if (record == nullptr) {
    return nullptr;
  }
  // An answer of 0 keeps the focus the procedure chose; recording it lets the activation that
  // comes with showing restore it.
  if (focusFirst == 0 && IsDescendant(GetFocus(), dialog)) {
    record->focus = GetFocus();
  }
  // A pop-up is shown even if its template lacks WS_VISIBLE; a child dialog only if the template
  // asks for it.
  if (!child || (dialogTemplate->style & WS_VISIBLE) != 0) {
    ShowWindow(dialog, SW_SHOW);
  }
  record = FindDialogRecord(dialog);
  if (record == nullptr) {
    return nullptr;
  }
  // No control of a hidden dialog takes the tab: the first one that does
  // is known once the dialog shows.
  if (focusFirst != 0) {
    record->focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (record->focus != nullptr && IsWindowVisible(dialog)) {
    FocusDialogControl(record->focus);
  }
  return dialog;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
  HWND owner = parent;
  // Disabling a child window would leave the rest of its top-level window usable, so the climb
  // ends at the window that isn't a child.
  while (owner != nullptr && (StyleOf(owner) & WS_CHILD) != 0) {
    owner = GetParent(owner);
  }
  // EnableWindow tells whether the window was disabled before. An owner already disabled by an
  // outer modal dialog is therefore not enabled when this one ends.
  const bool disabledOwner = owner != nullptr && IsWindow(owner) && !EnableWindow(owner, FALSE);
  HWND dialog = CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, param);
  // Stays -1 if the dialog can't be made.
  INT_PTR result = -1;
  if (dialog != nullptr) {
    FindDialogRecord(dialog)->modal = true;
    MSG msg;
    for (;;) {
      DialogRecord* record = FindDialogRecord(dialog);
      // The dialog was destroyed without EndDialog, so there is no result to pass on.
      if (record == nullptr) {
        result = 0;
        break;
      }
      if (record->ended) {
        result = record->result;
        break;
      }
      if (!GetMessageW(&msg, nullptr, 0, 0)) {
        // WM_QUIT was taken out of the queue here; posting it again lets the outer loop end as
        // well.
        PostQuitMessage(static_cast<int>(msg.wParam));
        result = 0;
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // The owner is enabled before the dialog is destroyed, because a disabled window can't be
  // activated and the activation could go to another program's window.
  if (disabledOwner && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
  }
  if (dialog != nullptr && IsWindow(dialog)) {
    DestroyWindow(dialog);
  }
  if (owner != nullptr && IsWindow(owner)) {
    SetForegroundWindow(owner);
  }
  return result;
}

HWND CreateDialogParamW(HINSTANCE instance, const WCHAR* name, HWND parent, DLGPROC proc, LPARAM param) {
  HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
  const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, resource)));
  return dialogTemplate != nullptr ? CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, param) : nullptr;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, const WCHAR* name, HWND parent, DLGPROC proc, LPARAM param) {
  HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
  const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, resource)));
  // A missing template gives -1, the same as a dialog that could not be created.
  return dialogTemplate != nullptr ? DialogBoxIndirectParamW(instance, dialogTemplate, parent, proc, param) : -1;
}

// Works by marking, not destroying, so a procedure can call it and go on using its window. On a
// modeless dialog no loop reads the mark: the window is hidden but stays alive until
// DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogRecord* record = FindDialogRecord(dialog);
  if (record == nullptr) {
    return FALSE;
  }
  record->ended = true;
  record->result = result;
  ShowWindow(dialog, SW_HIDE);
  // Wakes the modal loop, which looks at the record after each message.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

}  // namespace nubrio::platform
