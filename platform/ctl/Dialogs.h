#pragma once

// The dialog manager: dialogs made from templates (platform/res) with
// their controls in tab order, run modal or modeless; the keys that move
// through them; and the item calls on their controls.
//
// Keys in a dialog: Tab and Shift+Tab move over the visible, enabled
// WS_TABSTOP controls; Space clicks and toggles the focused button; Enter
// clicks a focused push button, is left to a control that wants it (a
// multi-line ES_WANTRETURN edit), or else sends IDOK with lParam 0; Escape
// sends IDCANCEL. A control keeps the keys its WM_GETDLGCODE asks for.

#include <iosfwd>

#include "platform/Types.h"
#include "platform/ctl/Controls.h"
#include "platform/res/Resources.h"

namespace nubrio::platform {

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Window longs of a dialog: what a procedure answers a WM_NOTIFY with, and
// the slot its owner keeps for itself.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWLP_USER = 8;
inline constexpr int DWL_USER = 8;

// A dialog window; the template's rectangle is scaled by LOGPIXELSY / 96
// and placed in the parent's client area (a child dialog) or over the
// parent's window (centred on the screen with DS_CENTER). The procedure
// hears WM_INITDIALOG with the parameter; when it answers non-zero the
// first tab stop takes the focus. A dialog that is not WS_CHILD is shown
// after WM_INITDIALOG. Null when a control cannot be made.
[[nodiscard]] HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                              DLGPROC proc, LPARAM param);
// Runs the dialog modal, its owner disabled, until EndDialog; the result
// given to EndDialog, or -1 when the dialog could not be made. WM_QUIT
// ends it with 0 and is posted again for the loop outside.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
// By resource id (RT_DIALOG).
[[nodiscard]] HWND CreateDialogParamW(HINSTANCE instance, const WCHAR* name, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, const WCHAR* name, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal dialog with the result once its procedure returns.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles a message for the dialog's windows (moving the focus, Enter,
// Escape) or translates and dispatches it; false for other windows'.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
// The next (or previous) visible, enabled WS_TABSTOP control after the
// control, wrapping round; the control itself when it is the only one;
// null when the dialog has none.
[[nodiscard]] HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
[[nodiscard]] bool IsDialogWindow(HWND window);
// The template a dialog was made from (0 for a window that is no dialog).
[[nodiscard]] WORD GetDialogTemplateId(HWND dialog);
// The dialog that holds the focus (the innermost one), else the last
// shown; null when no dialog is open.
[[nodiscard]] HWND GetFrontDialog();

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, const WCHAR* text);
UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* buffer, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text read as a decimal number; *translated is false (and
// the result 0) when the text is not one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
[[nodiscard]] UINT IsDlgButtonChecked(HWND dialog, int id);

// For `print dialog`: "dialog N focus=ID", then per control
// `ID KIND "TEXT"` with " check=C" and " sel=S" where they apply. False
// when no dialog is open.
bool PrintFrontDialog(std::ostream& out);

}  // namespace nubrio::platform
