#pragma once

// The optional entry points of the device's shell, telephony, voice
// recorder and display libraries. Our own modules stand for some of them
// (the shell's menu bars and dialogs, platform/ctl/ShellModule.h; the voice
// recorder, platform/ctl/VoiceRecorder.h; the display's orientation); the
// other entry points are absent and the core's shell operations answer
// their neutral results. Tests register fake modules
// (platform/shell/Modules.h) under the library names to exercise either
// branch.

#include "platform/Types.h"

namespace nubrio::platform {

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
};
using CLSID = GUID;

struct SHINITDLGINFO {
  DWORD dwMask = 0;
  HWND hDlg = nullptr;
  DWORD dwFlags = 0;
};

struct SHMENUBARINFO {
  DWORD cbSize = sizeof(SHMENUBARINFO);
  HWND hwndParent = nullptr;
  DWORD dwFlags = 0;
  UINT nToolBarId = 0;
  HINSTANCE hInstRes = nullptr;
  int nBmpId = 0;
  int cBmpImages = 0;
  HWND hwndMB = nullptr;
  COLORREF clrBk = 0;
};

struct SHRGINFO {
  DWORD cbSize = sizeof(SHRGINFO);
  HWND hwndClient = nullptr;
  POINT ptDown;
  DWORD dwFlags = 0;
};

struct SHNOTIFICATIONDATA {
  DWORD cbStruct = 0;
  DWORD dwID = 0;
  DWORD npPriority = 0;
  DWORD csDuration = 0;
  void* hicon = nullptr;
  DWORD grfFlags = 0;
  CLSID clsid;
  HWND hwndSink = nullptr;
  const WCHAR* pszHTML = nullptr;
  const WCHAR* pszTitle = nullptr;
  LPARAM lParam = 0;
};

struct SHCHANGENOTIFYENTRY {
  DWORD dwEventMask = 0;
  const WCHAR* pszWatchDir = nullptr;
  BOOL fRecursive = FALSE;
};

struct FILE_NOTIFY_INFO;

// Only the fields the display calls use.
struct DEVMODEW {
  WORD dmSize = sizeof(DEVMODEW);
  DWORD dmFields = 0;
  DWORD dmDisplayOrientation = 0;
};

struct CM_VOICE_RECORDER;

using SHInitDialogProc = BOOL (*)(SHINITDLGINFO*);
using SHCreateMenuBarProc = BOOL (*)(SHMENUBARINFO*);
using SHFindMenuBarProc = HWND (*)(HWND);
using SHFullScreenProc = BOOL (*)(HWND, DWORD);
using SHGetAutoRunPathProc = BOOL (*)(WCHAR*);
using SHSetNavBarTextProc = BOOL (*)(HWND, const WCHAR*);
using SHRecognizeGestureProc = DWORD (*)(SHRGINFO*);
using SHDoneButtonProc = BOOL (*)(HWND, DWORD);
using SHSetAppKeyWndAssocProc = BOOL (*)(BYTE, HWND);
using SHNotificationAddProc = LRESULT (*)(SHNOTIFICATIONDATA*);
using SHNotificationRemoveProc = LRESULT (*)(const CLSID*, DWORD);
using SHSendBackToFocusWindowProc = void (*)(UINT, WPARAM, LPARAM);
using TapiRequestMakeCallProc = LONG (*)(const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*);
using VoiceRecorderCreateProc = HWND (*)(CM_VOICE_RECORDER*);
using ChangeDisplaySettingsExProc = LONG (*)(const WCHAR*, DEVMODEW*, HWND, DWORD, void*);
using SHChangeNotifyRegisterProc = BOOL (*)(HWND, SHCHANGENOTIFYENTRY*);
using SHChangeNotifyDeregisterProc = BOOL (*)(HWND);
using SHChangeNotifyFreeProc = void (*)(FILE_NOTIFY_INFO*);
using RegisterHotKeyProc = BOOL (*)(HWND, int, UINT, UINT);
using UnregisterHotKeyProc = BOOL (*)(HWND, int);
using UnregisterFunc1Proc = BOOL (*)(UINT, UINT);

}  // namespace nubrio::platform
