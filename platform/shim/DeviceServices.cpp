/*
 * Answers questions about the device from three sources: a work area kept in memory under a lock,
 * an idle time-out kept in the registry, and constants for the platform type and version. The area
 * given to SetWorkArea reaches callers through both SystemParametersInfoW and SipGetInfo. Requests
 * to show the input panel only leave an entry in a bounded log, which TakeShellCalls empties.
 */
#include "platform/shim/DeviceServices.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/registry/Registry.h"

namespace nubrio::platform {

namespace {

std::mutex g_workAreaLock;
RECT g_workArea{0, 0, 240, 320};

// Returns a copy made under the lock, so a reader never sees a rectangle half replaced by
// SetWorkArea. Until that is called the area is 240 by 320.
RECT WorkArea() {
  std::lock_guard guard(g_workAreaLock);
  return g_workArea;
}

constexpr const WCHAR* kPowerKey = u"System\\Power";
constexpr const WCHAR* kIdleTimeoutValue = u"BatteryIdleTimeout";

// Falls back to 180 seconds when the key or value is missing, and also when the value is not a
// DWORD of exactly four bytes.
DWORD ReadIdleTimeout() {
  HKEY key = nullptr;
  DWORD value = kDefaultBatteryIdleTimeout;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPowerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return value;
  }
  DWORD type = 0;
  DWORD stored = 0;
  DWORD size = sizeof(stored);
  if (RegQueryValueExW(key, kIdleTimeoutValue, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof(stored)) {
    value = stored;
  }
  RegCloseKey(key);
  return value;
}

// Creates the key when it is missing, so the first write works on an empty registry.
BOOL WriteIdleTimeout(DWORD seconds) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPowerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return FALSE;
  }
  LONG result =
      RegSetValueExW(key, kIdleTimeoutValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds), sizeof(seconds));
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

void SetWorkArea(const RECT& area) {
  std::lock_guard guard(g_workAreaLock);
  g_workArea = area;
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT /*winIni*/) {
  // Handled before the null check because setting passes its value in uiParam and needs no
  // pvParam.
  if (action == SPI_SETBATTERYIDLETIMEOUT) {
    return WriteIdleTimeout(uiParam);
  }
  if (pvParam == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (action == SPI_GETWORKAREA) {
    *static_cast<RECT*>(pvParam) = WorkArea();
    return TRUE;
  }
  if (action == SPI_GETBATTERYIDLETIMEOUT) {
    *static_cast<DWORD*>(pvParam) = ReadIdleTimeout();
    return TRUE;
  }
  if (action == SPI_GETPLATFORMTYPE) {
    constexpr std::u16string_view kType = u"PocketPC";
    // uiParam counts bytes, not characters: eight letters and the zero need 9 * 2 = 18, so 17
    // fails and nothing is written.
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

namespace {

// Never destroyed, so a call recorded while the program shuts down still finds its list.
std::vector<std::string>& ShellCalls() {
  static auto* calls = new std::vector<std::string>;
  return *calls;
}

constexpr size_t kKeptShellCalls = 64;

}  // namespace

void RecordShellCall(std::string call) {
  std::vector<std::string>& calls = ShellCalls();
  // The 65th entry pushes out the first.
  if (calls.size() >= kKeptShellCalls) {
    calls.erase(calls.begin());
  }
  calls.push_back(std::move(call));
}

std::vector<std::string> TakeShellCalls() { return std::exchange(ShellCalls(), {}); }

BOOL SipShowIM(DWORD flags) {
  RecordShellCall("SipShowIM " + std::to_string(flags));
  return TRUE;
}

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
