#pragma once

// Property sheets: pages (child dialogs from templates) under a tab
// control, made as they are first shown. Ctrl+Tab and Ctrl+Shift+Tab turn
// the pages; OK (Enter, the Done button, PSM_PRESSBUTTON) applies every
// page made, in order, and stays on a page that refuses; Cancel resets
// them. With PSH_MAXIMIZE the sheet is a full-screen dialog.

#include "platform/Types.h"
#include "platform/ctl/Controls.h"
#include "platform/ctl/Dialogs.h"
#include "platform/gdi/Icons.h"

namespace nubrio::platform {

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_USETITLE = 0x0008;

inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_USECALLBACK = 0x0100;
inline constexpr DWORD PSH_MAXIMIZE = 0x2000;

inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr WPARAM PSBTN_OK = 3;
inline constexpr WPARAM PSBTN_CANCEL = 5;

inline constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
inline constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
inline constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
inline constexpr UINT PSN_RESET = static_cast<UINT>(-203);
inline constexpr LONG_PTR PSNRET_NOERROR = 0;
inline constexpr LONG_PTR PSNRET_INVALID = 1;
inline constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2;

inline constexpr UINT PSCB_INITIALIZED = 1;
inline constexpr UINT PSCB_PRECREATE = 2;
inline constexpr UINT PSCB_GETVERSION = 3;
inline constexpr UINT PSCB_GETTITLE = 4;
inline constexpr UINT PSCB_GETLINKTEXT = 5;

// A sheet holds this many pages at most.
inline constexpr UINT kMaxSheetPages = 64;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam = 0;
};

struct PROPSHEETPAGEW {
  DWORD dwSize = sizeof(PROPSHEETPAGEW);
  DWORD dwFlags = PSP_DEFAULT;
  HINSTANCE hInstance = nullptr;
  const WCHAR* pszTemplate = nullptr;  // a resource id
  HICON hIcon = nullptr;
  const WCHAR* pszTitle = nullptr;
  DLGPROC pfnDlgProc = nullptr;
  LPARAM lParam = 0;
};

using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT message, LPARAM lParam);

struct PROPSHEETHEADERW {
  DWORD dwSize = sizeof(PROPSHEETHEADERW);
  DWORD dwFlags = 0;
  HWND hwndParent = nullptr;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  const WCHAR* pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
  const PROPSHEETPAGEW* ppsp = nullptr;
  PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

// Runs the sheet modal: 1 when it ended with OK, 0 with Cancel, -1 when it
// could not be shown.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);

}  // namespace nubrio::platform
