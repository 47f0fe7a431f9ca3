#pragma once

// What the device tells about itself: the platform type, the work area, the
// soft input panel and the version. There is no soft input panel here, and
// the work area is the screen the window layer reports (SetWorkArea).

#include <string>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr UINT SPI_GETWORKAREA = 48;
inline constexpr UINT SPI_GETPLATFORMTYPE = 257;
inline constexpr UINT SPI_SETBATTERYIDLETIMEOUT = 251;
inline constexpr UINT SPI_GETBATTERYIDLETIMEOUT = 252;
inline constexpr UINT SPIF_SENDCHANGE = 0x2;
// What the battery idle time-out is until something sets it, in seconds.
inline constexpr DWORD kDefaultBatteryIdleTimeout = 180;

// SPI_GETPLATFORMTYPE writes "PocketPC" into a buffer of uiParam bytes;
// SPI_GETWORKAREA writes a RECT; SPI_GETBATTERYIDLETIMEOUT writes the
// battery idle time-out in seconds as a DWORD and SPI_SETBATTERYIDLETIMEOUT
// sets it to uiParam (pvParam unused), kept in the device registry so that
// it outlives the program. Other actions fail.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);
void SetWorkArea(const RECT& area);

inline constexpr DWORD SIPF_ON = 0x1;

struct SIPINFO {
  DWORD cbSize = sizeof(SIPINFO);
  DWORD fdwFlags = 0;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize = 0;
  void* pvImData = nullptr;
};

// Accepted and recorded (TakeShellCalls): no panel ever shows.
BOOL SipShowIM(DWORD flags);
// The panel is off; the visible desktop is the work area.
BOOL SipGetInfo(SIPINFO* info);

inline constexpr DWORD VER_PLATFORM_WIN32_CE = 3;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  WCHAR szCSDVersion[128] = {};
};

// Calls that have no effect here but are kept for tests and tools to see
// ("SipShowIM 1", "SHFullScreen 0x2"): the latest 64, oldest first, taken
// (and forgotten) by the call.
void RecordShellCall(std::string call);
[[nodiscard]] std::vector<std::string> TakeShellCalls();

// Version 5.2 of the handheld platform.
BOOL GetVersionExW(OSVERSIONINFOW* info);

}  // namespace nubrio::platform
