/*
 * Declares the messages, flags and structures through which programs drive the toolbar and the
 * status bar. A program fills TBBUTTON records to add buttons, then reads or changes one with
 * TBBUTTONINFOW, whose mask names the fields that count. The toolbar reports a drop-down button
 * back to the parent in NMTOOLBARW. Their values and field order follow the Win32 common controls,
 * so they have to stay as they are for programs written against those.
 */
#pragma once

// The toolbar ("ToolbarWindow32": buttons with icons, texts, drop-down
// arrows and separators, telling the parent of taps by WM_COMMAND and
// TBN_DROPDOWN) and the status bar ("msctls_statusbar32": one line of
// texts in parts).

#include "platform/ctl/Controls.h"
#include "platform/ctl/ImageList.h"

namespace nubrio::platform {

inline constexpr const WCHAR* TOOLBARCLASSNAME = u"ToolbarWindow32";
inline constexpr const WCHAR* STATUSCLASSNAME = u"msctls_statusbar32";

// These numbers mean something only together with the window's class, as the two controls reuse
// the same range: WM_USER + 4 is TB_HIDEBUTTON to a toolbar and SB_SETPARTS to a status bar.
inline constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
inline constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
inline constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
inline constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
inline constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
inline constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
inline constexpr UINT TB_SETSTATE = WM_USER + 17;
inline constexpr UINT TB_GETSTATE = WM_USER + 18;
inline constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
inline constexpr UINT TB_GETBUTTON = WM_USER + 23;
inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
inline constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
inline constexpr UINT TB_GETITEMRECT = WM_USER + 29;
inline constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
inline constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
inline constexpr UINT TB_AUTOSIZE = WM_USER + 33;
inline constexpr UINT TB_SETTOOLTIPS = WM_USER + 36;
inline constexpr UINT TB_CHANGEBITMAP = WM_USER + 43;
inline constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
inline constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
inline constexpr UINT TB_GETBUTTONINFOW = WM_USER + 63;
inline constexpr UINT TB_SETBUTTONINFOW = WM_USER + 64;
inline constexpr UINT TB_INSERTBUTTONW = WM_USER + 67;
inline constexpr UINT TB_ADDBUTTONSW = WM_USER + 68;

// Bits that combine in a button's state byte: 0x05 is an enabled button that is checked.
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_INDETERMINATE = 0x10;

// This is zero, so a plain button can't be found with a mask test; it is one without the
// TBSTYLE_SEP bit and the others.
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;
inline constexpr BYTE TBSTYLE_CHECK = 0x02;
inline constexpr BYTE TBSTYLE_GROUP = 0x04;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;

// Each bit names a field of TBBUTTONINFOW that TB_SETBUTTONINFOW is to apply; fields without their
// bit are ignored.
inline constexpr DWORD TBIF_IMAGE = 0x01;
inline constexpr DWORD TBIF_TEXT = 0x02;
inline constexpr DWORD TBIF_STATE = 0x04;
inline constexpr DWORD TBIF_STYLE = 0x08;
inline constexpr DWORD TBIF_LPARAM = 0x10;
inline constexpr DWORD TBIF_COMMAND = 0x20;
inline constexpr DWORD TBIF_SIZE = 0x40;

// A button without an image.
inline constexpr int I_IMAGENONE = -2;

// Notification codes are negative numbers carried in an unsigned field, so this one compares as
// 4294966586.
inline constexpr UINT TBN_DROPDOWN = static_cast<UINT>(-710);
inline constexpr LRESULT TBDDRET_DEFAULT = 0;

struct TBBUTTON {
  int iBitmap = I_IMAGENONE;
  int idCommand = 0;
  BYTE fsState = TBSTATE_ENABLED;
  BYTE fsStyle = TBSTYLE_BUTTON;
  BYTE bReserved[2] = {};
  uintptr_t dwData = 0;
  intptr_t iString = 0;  // a text, or 0
};

struct TBBUTTONINFOW {
  UINT cbSize = sizeof(TBBUTTONINFOW);
  DWORD dwMask = 0;
  int idCommand = 0;
  int iImage = I_IMAGENONE;
  BYTE fsState = 0;
  BYTE fsStyle = 0;
  // A width in pixels; setting 0 makes the toolbar work it out from the button's content again.
  WORD cx = 0;
  uintptr_t lParam = 0;
  WCHAR* pszText = nullptr;
  // The room in pszText when reading, counting the closing zero.
  int cchText = 0;
};

struct NMTOOLBARW {
  // Must stay the first member: the parent receives a pointer to the header and casts it to this
  // structure.
  NMHDR hdr;
  int iItem = 0;
  TBBUTTON tbButton;
  int cchText = 0;
  WCHAR* pszText = nullptr;
  RECT rcButton;
};

// Status bar.
inline constexpr UINT SB_SETTEXTW = WM_USER + 11;
inline constexpr UINT SB_GETTEXTW = WM_USER + 13;
inline constexpr UINT SB_GETTEXTLENGTHW = WM_USER + 12;
inline constexpr UINT SB_SETPARTS = WM_USER + 4;
inline constexpr UINT SB_GETPARTS = WM_USER + 6;
inline constexpr UINT SB_GETBORDERS = WM_USER + 7;
inline constexpr UINT SB_SIMPLE = WM_USER + 9;
inline constexpr WPARAM SBT_NOBORDERS = 0x0100;
// Bounds the status bar's arrays, so valid part numbers run from 0 to 15.
inline constexpr int kMaxStatusParts = 16;

// A status bar at the parent's bottom (with CCS_NOPARENTALIGN, wherever
// its owner places it later).
[[nodiscard]] HWND CreateStatusWindowW(LONG style, const WCHAR* text, HWND parent, UINT id);

}  // namespace nubrio::platform
