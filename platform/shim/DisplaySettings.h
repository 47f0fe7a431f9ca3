#pragma once

// Our own "coredll.dll" offers ChangeDisplaySettingsEx for the screen's
// orientation, the way the device turns its display: it answers when the
// current display can turn (a desktop window: its width and height swap)
// and refuses otherwise, so that the reader turns its page image itself.
// The library's other entry points stay absent.

#include "platform/Types.h"
#include "platform/shim/ShellEntryPoints.h"

namespace nubrio::platform {

inline constexpr DWORD CDS_TEST = 0x2;
inline constexpr DWORD CDS_RESET = 0x40000000;
inline constexpr DWORD DM_DISPLAYORIENTATION = 0x800000;
inline constexpr DWORD DM_DISPLAYQUERYORIENTATION = 0x1000000;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_FAILED = -1;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;

// With DM_DISPLAYQUERYORIENTATION (and CDS_TEST) it answers whether the
// display turns; with DM_DISPLAYORIENTATION and CDS_TEST it reads the
// orientation into `mode`, and without CDS_TEST it turns the display.
LONG ChangeDisplaySettingsEx(const WCHAR* device, DEVMODEW* mode, HWND window, DWORD flags, void* parameter);

void InstallDisplaySettingsModule();
void UninstallDisplaySettingsModule();

}  // namespace nubrio::platform
