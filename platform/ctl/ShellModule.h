#pragma once

// Our own "aygshell.dll": the menu bar (SHCreateMenuBar, SHFindMenuBar and
// the sub-menus of its buttons), full-screen dialogs with a caption and a
// Done button (SHInitDialog, SHDoneButton), tap and hold
// (SHRecognizeGesture), and SHFullScreen, which only records its call as
// there is no task bar. The library's other entry points stay absent, so
// their callers' fallbacks apply.

#include "platform/Types.h"
#include "platform/ctl/ToolbarMenuBar.h"
#include "platform/shim/ShellEntryPoints.h"

namespace nubrio::platform {

inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
inline constexpr DWORD SHCMBF_COLORBK = 0x0008;
inline constexpr DWORD SHCMBF_HMENU = 0x0010;

inline constexpr DWORD SHIDIM_FLAGS = 0x0001;
inline constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
inline constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
inline constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;

inline constexpr DWORD SHDB_SHOW = 0x0001;
inline constexpr DWORD SHDB_HIDE = 0x0002;

inline constexpr DWORD SHRG_RETURNCMD = 0x0001;
inline constexpr DWORD SHRG_NOTIFYPARENT = 0x0002;
inline constexpr DWORD SHRG_LONGDELAY = 0x0008;

inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

// The height of the menu bar and of a full-screen dialog's caption at 96
// dpi; both scale with the screen's density.
inline constexpr int kMenuBarHeight = 26;
inline constexpr int kCaptionHeight = 26;

// Registers the module under "aygshell.dll" (again after UninstallShellModule).
void InstallShellModule();
void UninstallShellModule();

BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// A menu bar being destroyed leaves the bars known: its handle may name
// another window once it is gone.
void ForgetMenuBar(HWND bar);
[[nodiscard]] HWND SHFindMenuBar(HWND window);
BOOL SHInitDialog(SHINITDLGINFO* info);
BOOL SHDoneButton(HWND dialog, DWORD state);
// GN_CONTEXTMENU when the pen rests on the window, 0 when it lifts or moves
// first (that input stays in the queue for the window).
DWORD SHRecognizeGesture(SHRGINFO* info);
BOOL SHFullScreen(HWND window, DWORD state);

}  // namespace nubrio::platform
