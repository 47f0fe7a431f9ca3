#include "platform/shim/DeviceServices.h"

#include <algorithm>
#include <mutex>
#include <string_view>

namespace nubrio::platform {

namespace {

std::mutex g_workAreaLock;
RECT g_workArea{0, 0, 240, 320};

RECT WorkArea() {
  std::lock_guard guard(g_workAreaLock);
  return g_workArea;
}

}  // namespace

void SetWorkArea(const RECT& area) {
  std::lock_guard guard(g_workAreaLock);
  g_workArea = area;
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT /*winIni*/) {
  if (pvParam == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (action == SPI_GETWORKAREA) {
    *static_cast<RECT*>(pvParam) = WorkArea();
    return TRUE;
  }
  if (action == SPI_GETPLATFORMTYPE) {
    constexpr std::u16string_view kType = u"PocketPC";
    if (uiParam < (kType.size() + 1) * sizeof(WCHAR)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    auto* out = static_cast<WCHAR*>(pvParam);
    std::copy(kType.begin(), kType.end(), out);
    out[kType.size()] = 0;
    return TRUE;
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL SipShowIM(DWORD /*flags*/) { return TRUE; }

BOOL SipGetInfo(SIPINFO* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->fdwFlags = 0;
  info->rcVisibleDesktop = WorkArea();
  info->rcSipRect = RECT{};
  return TRUE;
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 2;
  info->dwBuildNumber = 0;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

}  // namespace nubrio::platform
