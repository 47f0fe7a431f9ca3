/*
 * Supplies the numbers and records that controls, dialogs and their callers exchange; there is no
 * executable code here. Requests go to a control as window messages, and news comes back to its
 * parent either as WM_COMMAND with a 16-bit code or as WM_NOTIFY with a record that starts with
 * NMHDR. Messages based on WM_USER are private to one class and overlap: WM_USER + 5 is TBM_SETPOS
 * to a trackbar and PBM_STEPIT to a progress bar. They must therefore be sent only to a control of
 * the right class.
 */
#pragma once

// The messages, notifications and records of the layer's common controls
// (STATIC, BUTTON, EDIT, COMBOBOX, trackbar, up-down, progress bar and tab
// control) and what every control and dialog shares. The controls draw
// themselves in one plain look: white, black "Tahoma" 8 pt text, 1-pixel
// grey frames, focus and selection in COLOR_ACTIVECAPTION.

#include "platform/Types.h"
#include "platform/ctl/ControlStyles.h"
#include "platform/win/Messages.h"

namespace nubrio::platform {

// Class names.
inline constexpr const WCHAR* WC_STATIC = u"STATIC";
// Dialog templates name their items by these strings, and CreateItems passes them unchanged to
// CreateWindowExW. One unregistered name makes the creation of the whole dialog fail.
inline constexpr const WCHAR* WC_BUTTON = u"BUTTON";
inline constexpr const WCHAR* WC_EDIT = u"EDIT";
inline constexpr const WCHAR* WC_COMBOBOX = u"COMBOBOX";
inline constexpr const WCHAR* TRACKBAR_CLASS = u"msctls_trackbar32";
inline constexpr const WCHAR* UPDOWN_CLASS = u"msctls_updown32";
inline constexpr const WCHAR* PROGRESS_CLASS = u"msctls_progress32";
inline constexpr const WCHAR* WC_TABCONTROL = u"SysTabControl32";

// Shared window messages.
inline constexpr UINT WM_SETREDRAW = 0x000B;
// The font handle travels in wParam; a non-zero low word of lParam asks for a redraw at once.
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_DRAWITEM = 0x002B;
// Moves the focus inside a dialog. The low word of lParam tells whether wParam is a control's
// handle or a direction, as DefDialogProc reads it.
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// Sent once the controls exist. A non-zero answer lets the dialog focus its first tab stop; 0
// means the procedure has placed the focus itself.
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
// The two colour messages are answered with the value itself, which DialogWindowProc returns
// without looking at DWLP_MSGRESULT.
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;

// WM_DRAWITEM's description of an owner-drawn control (BS_OWNERDRAW
// buttons): its kind, id, what to draw and its state, the control, the
// device context and the rectangle to draw in.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x1;
// These states are bits and combine: a pressed button that also has the focus carries 0x11.
inline constexpr UINT ODS_SELECTED = 0x1;
inline constexpr UINT ODS_DISABLED = 0x4;
inline constexpr UINT ODS_FOCUS = 0x10;
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  // Tells the parent which button to draw; a button has no items, so itemID says nothing for it.
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem{};
  UINT_PTR itemData = 0;
};

// What a control answers WM_GETDLGCODE with: the keys the dialog manager
// leaves to it.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// FocusDialogControl tests this bit and, when it is set, selects the control's whole text with
// EM_SETSEL.
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

inline constexpr int IDOK = 1;
// DefDialogProc also sends this id as a command on WM_CLOSE, so a procedure that handles it covers
// the close box too.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// WM_NOTIFY carries one of these first.
struct NMHDR {
  // NotifyParent fills in these three fields just before sending, so values put there earlier are
  // overwritten.
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// Negative codes wrap to the top of the unsigned range, -2 becoming 0xFFFFFFFE. They need all 32
// bits and so cannot travel in the high word of WM_COMMAND.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
inline constexpr UINT NM_CUSTOMDRAW = static_cast<UINT>(-12);

// STATIC.
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
// Zero, like BN_CLICKED, so the code alone does not tell a label from a button; the id or the
// window handle does.
inline constexpr UINT STN_CLICKED = 0;

// BUTTON.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
// The three check states are plain values, not flags, and are what BM_SETCHECK takes in wParam.
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
// This and BST_FOCUS are bits added to the check state in BM_GETSTATE's answer: a checked button
// with the focus gives 1 | 8 = 9. Mask them off before comparing with BST_CHECKED.
inline constexpr LRESULT BST_PUSHED = 4;
inline constexpr LRESULT BST_FOCUS = 8;
inline constexpr UINT BN_CLICKED = 0;

// EDIT.
inline constexpr UINT EM_GETSEL = 0x00B0;
// Start and end of the selection; 0 and -1 select everything.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_MAXTEXT = 0x0501;
// The limit of an edit that was given none.
inline constexpr int kDefaultEditLimit = 30000;

// COMBOBOX (drop-down lists).
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
// Negative because 0 is a valid index; it also stands for "no selection" in answer to
// CB_GETCURSEL.
inline constexpr LRESULT CB_ERR = -1;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
// A combo box holds this many texts at most; adding more fails.
inline constexpr size_t kMaxComboItems = 65535;

// Trackbar.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
// The trackbar's codes are WORDs because they travel in the low word of wParam with WM_HSCROLL and
// WM_VSCROLL.
inline constexpr WORD TB_LINEUP = 0;
inline constexpr WORD TB_LINEDOWN = 1;
inline constexpr WORD TB_PAGEUP = 2;
inline constexpr WORD TB_PAGEDOWN = 3;
inline constexpr WORD TB_THUMBTRACK = 5;
inline constexpr WORD TB_ENDTRACK = 8;

// Up-down control.
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
// The variants ending in 32 carry full 32-bit values, where UDM_SETRANGE packs both limits into
// one LPARAM as 16-bit halves.
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

// The record of UDN_DELTAPOS. The header comes first so that a pointer to NMHDR can be cast to
// this type once the code is known.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  // The proposed step, to be added to iPos.
  int iDelta = 0;
};

// Progress bar.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// Tab control.
inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_DELETEITEM = 0x1308;
inline constexpr UINT TCM_DELETEALLITEMS = 0x1309;
inline constexpr UINT TCM_GETITEMRECT = 0x130A;
inline constexpr UINT TCM_GETCURSEL = 0x130B;
inline constexpr UINT TCM_SETCURSEL = 0x130C;
inline constexpr UINT TCM_ADJUSTRECT = 0x1328;
inline constexpr UINT TCM_INSERTITEMW = 0x133E;
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
// Asks before the tab changes, and a non-zero answer keeps the old one; TCN_SELCHANGE only reports
// a change already made.
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_PARAM = 0x0008;

// The mask says which fields count: TCIF_TEXT for pszText and TCIF_PARAM for lParam. A field whose
// bit is not set is ignored, whatever it holds.
struct TCITEMW {
  UINT mask = 0;
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  const WCHAR* pszText = nullptr;
  int cchTextMax = 0;
  // -1 means no image, since 0 would be the first one.
  int iImage = -1;
  LPARAM lParam = 0;
};

}  // namespace nubrio::platform
