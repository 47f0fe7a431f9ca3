/*
 * Runs a dialog from a template resource, modal or modeless, and passes its window messages to the
 * On hooks. Run prepares the title, menu bar and screen, then makes the window with the object's
 * address as parameter. On WM_INITDIALOG DialogProc has Attach store that address in the window,
 * where later messages find it on their way to Handle. Handle passes commands and notifications on
 * to HandleCommand and HandleNotify; OK and Cancel end in Close. A modal Run returns after the
 * dialog has ended, a modeless one once the window is made.
 */
#include "gui/dialog/Dialog.h"

#include "core/system/ShellApi.h"
#include "gui/dialog/DialogTracking.h"
#include "gui/dialog/ReaderFrameFace.h"
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "gui/dialog/WindowUtilities.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/ctl/ListView.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// List views tint alternate rows on systems before version 4.20 only.
constexpr std::uint32_t kTintlessVersion = 420;
// A COLORREF holds blue in the highest of its three colour bytes, so this is a pale blue.
constexpr COLORREF kRowTint = 0xFFD7D7;
constexpr LRESULT kNotifyItems = 32;
constexpr LRESULT kDrawnAsIs = 16;

bool RowsAreTinted() {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  // Version 4.10 becomes 410 and is tinted, 4.20 becomes 420 and is not. When the version cannot
  // be read, rows stay untinted.
  return GetOsVersion(major, minor) && major * 100 + minor < kTintlessVersion;
}

}  // namespace

HWND MainWindowOf(ReaderFrameFace* owner, HWND parent) {
  if (owner != nullptr && owner->GetSurface() != nullptr && owner->GetSurface()->GetWindowHandle() != nullptr) {
    return owner->GetSurface()->GetWindowHandle();
  }
  return parent;
}

ProductTitle::ProductTitle(HWND mainWindow) : m_window(mainWindow) {
  if (m_window == nullptr || !IsWindow(m_window)) {
    // A null handle tells the destructor that there is no title to put back.
    m_window = nullptr;
    return;
  }
  const int length = GetWindowTextLengthW(m_window);
  m_saved.assign(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  // The old title has to be read before the next line overwrites it, and it is cut to the
  // characters really copied.
  m_saved.resize(static_cast<size_t>(std::max(GetWindowTextW(m_window, m_saved.data(), length + 1), 0)));
  SetWindowTextW(m_window, kProductTitle);
}

ProductTitle::~ProductTitle() {
  // The main window may have gone while the dialog was open.
  if (m_window != nullptr && IsWindow(m_window)) {
    SetWindowTextW(m_window, m_saved.c_str());
  }
}

Dialog::~Dialog() {
  if (m_font != nullptr) {
    DeleteObject(m_font);
  }
  // Close clears m_window before it destroys a modeless window, so this acts only on a dialog that
  // is still open.
  if (m_modeless && m_window != nullptr && IsWindow(m_window)) {
    DestroyWindow(m_window);
  }
}

bool Dialog::Run(HWND parent, ReaderFrameFace* owner, bool leaveFullScreen) {
  // Held in an optional so that the old title comes back when Run returns, on every path. A
  // modeless dialog leaves the title alone.
  std::optional<ProductTitle> title;
  if (!m_modeless) {
    title.emplace(MainWindowOf(owner, parent));
  }
  // Read once, before the first toggle: the same value decides at the end whether to toggle back.
  const bool fullScreen = leaveFullScreen && owner != nullptr && owner->IsFullScreen();
  bool barShown = false;
  // An embedded dialog gets a menu bar only when full screen is left for it.
  if (!m_embedded || fullScreen) {
    barShown = m_menuBar.Create(parent, 0, owner);
    m_menuBar.Show(true);
  }
  if (fullScreen) {
    owner->ToggleFullScreen({.storeInSettings = true, .activate = true});
  }
  const auto* form = static_cast<const DLGTEMPLATE*>(
      LockResource(LoadResource(nullptr, FindResourceW(nullptr, MakeIntResource(m_templateId), RT_DIALOG))));
  bool result = false;
  // Without a template no dialog opens and the result stays false, but the steps that undo the
  // preparation still run.
  if (form != nullptr && m_modeless) {
    // For a modeless dialog true means that the window was made, not that OK was chosen.
    result = CreateDialogIndirectParamW(nullptr, form, parent, &DialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
  } else if (form != nullptr) {
    if (owner != nullptr && owner->GetSurface() != nullptr) {
      owner->GetSurface()->SaveFocus();
    }
    // Only OK ends a dialog with 1; a dialog that could not be made (-1)
    // is no success.
    result = DialogBoxIndirectParamW(nullptr, form, parent, &DialogProc, reinterpret_cast<LPARAM>(this)) == 1;
  }
  if (barShown) {
    m_menuBar.Show(false);
  }
  if (fullScreen) {
    owner->ToggleFullScreen({.storeInSettings = true, .activate = true});
  }
  // A modal dialog is over by now, so an input panel opened for one of its fields is closed. A
  // modeless one has only just opened.
  if (!m_modeless) {
    ShowInputPanel(false);
  }
  return result;
}

// Ties the window to the object. It must run before the rest of WM_INITDIALOG, which needs
// m_window and m_font; the font is made once and kept until the destructor.
void Dialog::Attach(HWND window) {
  m_window = window;
  if (IsTracked()) {
    TrackDialogOpened(window);
  }
  SetWindowLongW(window, DWL_USER, reinterpret_cast<LONG_PTR>(this));
  if (m_font == nullptr) {
    m_font = CreateUiFont(window, 0, nullptr, true, false, true, false);
  }
}

INT_PTR Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<Dialog*>(lParam);
    dialog->Attach(window);
    if (!dialog->m_embedded || dialog->m_menuBar.GetWindow() != nullptr) {
      dialog->m_menuBar.Show(true);
    }
    if (!dialog->m_embedded) {
      InitFullScreenDialog(window);
    }
    dialog->SetItemText(kTitleControl, LoadText(dialog->m_titleId).c_str());
    dialog->SetItemFont(kTitleControl, dialog->m_font);
    // The hook runs last, so it finds the window, the font and the title in place.
    dialog->OnInitDialog();
    return 1;
  }
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongW(window, DWL_USER));
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is stored yet;
  // 0 leaves them to the system.
  return dialog != nullptr ? dialog->Handle(message, wParam, lParam) : 0;
}

// Cases that return 0 do their work and still let the system handle the message; 1 marks it as
// done.
INT_PTR Dialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  RECT client{};
  switch (message) {
    case WM_SIZE:
      GetClientRect(m_window, &client);
      OnSize(client);
      return 0;
    case WM_SETTINGCHANGE:
      // The hook comes before the layout, so OnSize works with whatever it changed.
      OnSettingChange();
      GetClientRect(m_window, &client);
      OnSize(client);
      return 0;
    case WM_SETFOCUS: OnSetFocus(); return 0;
    case WM_DRAWITEM: OnDrawItem(wParam, lParam); return 1;
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); return 0;
    case WM_KEYUP: OnKeyUp(wParam, lParam); return 0;
    case WM_HSCROLL: OnHScroll(wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: OnMouse(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: OnMouse(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true); return 0;
    // The high word of lParam is the key's code, so hot keys and keys pressed in a list view both
    // end in OnKey.
    case WM_HOTKEY: OnKey(HIWORD(static_cast<uintptr_t>(lParam))); return 1;
    case WM_PAINT: PaintTitleRule(); return 1;
    // This message is answered with the brush itself, not with 1. For a control that
    // OnCtlColorStatic declines, 0 keeps the system's colours. The stock brush must not be
    // deleted.
    case WM_CTLCOLORSTATIC: {
      auto hdc = reinterpret_cast<HDC>(wParam);
      auto control = reinterpret_cast<HWND>(lParam);
      if (control == GetItem(kTitleControl)) {
        SetTextColor(hdc, GetSysColor(COLOR_ACTIVECAPTION));
      } else if (!OnCtlColorStatic(hdc, control)) {
        return 0;
      }
      SetBkColor(hdc, GetSysColor(COLOR_STATIC));
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    case WM_NOTIFY: return HandleNotify(lParam);
    case WM_COMMAND: return HandleCommand(wParam, lParam);
    default: return 0;
  }
}

void Dialog::PaintTitleRule() {
  PAINTSTRUCT paint;
  // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming. OnPaint
  // draws with the same context, so it must run before EndPaint.
  HDC hdc = BeginPaint(m_window, &paint);
  if (HWND title = GetItem(kTitleControl)) {
    RECT titleRect;
    RECT dialogRect;
    GetWindowRect(title, &titleRect);
    GetWindowRect(m_window, &dialogRect);
    const int width = std::max(GetDeviceCaps(hdc, LOGPIXELSY) / 96, 1);
    // With the title's bottom at 60 on the screen and the dialog's top at 26, the rule starts at
    // 60 - 26 + 6 = 40. At 192 dpi it is 192 / 96 = 2 pixels thick; below 96 dpi the maximum keeps
    // it at 1.
    const int y = titleRect.bottom - dialogRect.top + 6;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT rule{0, y, dialogRect.right - dialogRect.left, y + width};
    FillRect(hdc, &rule, black);
  }
  OnPaint(hdc);
  EndPaint(m_window, &paint);
}

INT_PTR Dialog::HandleNotify(LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  switch (header->code) {
    case UDN_DELTAPOS: OnDeltaPos(reinterpret_cast<NMUPDOWN*>(lParam)); return 0;
    case LVN_ENDLABELEDITW: OnEndLabelEdit(header->idFrom, lParam); return 0;
    case LVN_BEGINLABELEDITW: return 0;
    case LVN_KEYDOWN: OnKey(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey); return 0;
    case LVN_ITEMCHANGED: OnItemChanged(reinterpret_cast<void*>(lParam)); return 0;
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      const DWORD stage = draw->nmcd.dwDrawStage;
      LRESULT answer = kDrawnAsIs;
      // The list asks in stages: the answers for the whole list and for a row request notice of
      // the next smaller step, and only at the subitem stage is a colour set.
      if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
        answer = kNotifyItems;
      } else if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && RowsAreTinted()) {
        HWND list = header->hwndFrom;
        const auto index = static_cast<int>(draw->nmcd.dwItemSpec);
        // A search from -1 starts before the first row and gives the first match, or -1, which
        // equals no row's index.
        const LRESULT selected = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
        const LRESULT focused = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
        // Rows 0, 2, 4 and so on are tinted, except the selected and the focused one found above.
        if (index != selected && index != focused && index % 2 == 0) {
          draw->clrTextBk = kRowTint;
        }
      }
      // The return value only says that the message was handled; the list view gets its answer
      // from this slot.
      SetWindowLongW(m_window, DWLP_MSGRESULT, answer);
      return 1;
    }
    default: return 0;
  }
}

void Dialog::Close(bool ok) {
  if (IsTracked()) {
    TrackDialogClosed();
  }
  if (m_modeless) {
    HWND window = m_window;
    // Cleared first, so that the destructor cannot destroy the window again. OnClosed comes last,
    // and no member is touched after it.
    m_window = nullptr;
    DestroyWindow(window);
    OnClosed();
  } else {
    // EndDialog only marks the dialog to end; its value becomes the result that Run compares with
    // 1.
    EndDialog(m_window, ok ? 1 : 0);
  }
}

INT_PTR Dialog::HandleCommand(WPARAM wParam, LPARAM lParam) {
  // The hook sees each command first, OK and Cancel included.
  OnCommand(wParam, lParam);
  const int command = LOWORD(wParam);
  if (command == IDOK || command == kOkCommand) {
    // A button with the id of OK does not close the dialog; the menu bar
    // and the Done button (no control) do.
    if (command == IDOK && lParam != 0) {
      return 1;
    }
    // When OnOK refuses, the dialog stays open, yet the command still counts as handled.
    if (OnOK()) {
      Close(true);
    }
    return 1;
  }
  // Cancel asks no further hook and, unlike OK, also closes from a button with its id.
  if (command == IDCANCEL || command == kCancelCommand) {
    Close(false);
    return 1;
  }
  // Without the automatic panel, OnEditUpdate is not called either.
  if (!m_autoInputPanel) {
    return 0;
  }
  HWND control = reinterpret_cast<HWND>(lParam);
  const UINT code = HIWORD(wParam);
  // The panel opens only for a field that can be edited in a visible dialog. An embedded modal
  // dialog must also hold the focus itself or in a direct child.
  if (code == EN_SETFOCUS && control != nullptr &&
      (static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & ES_READONLY) == 0 && IsWindowVisible(m_window) &&
      (!m_embedded || m_modeless || GetFocus() == m_window || GetParent(GetFocus()) == m_window)) {
    ShowInputPanel(true);
  } else if (code == EN_KILLFOCUS) {
    HWND focus = GetFocus();
    // In an embedded dialog the panel stays while the focus is on the dialog or a direct child.
    // Otherwise it closes, and the next field's EN_SETFOCUS can open it again.
    if (!(m_embedded && (focus == m_window || (focus != nullptr && GetParent(focus) == m_window)))) {
      ShowInputPanel(false);
    }
  } else if (code == EN_UPDATE) {
    OnEditUpdate(command);
  }
  return 0;
}

}  // namespace nubrio
