#include "platform/win/SystemMetrics.h"

#include <algorithm>
#include <string_view>

#include "platform/gdi/ScreenMetrics.h"

namespace nubrio::platform {

namespace {

constexpr std::u16string_view kPlatformType = u"PocketPC";
constexpr int kMenuBarHeight = 26;  // at 96 dots per inch

}  // namespace

RECT WorkArea() {
  const ScreenMetrics& screen = GetScreenMetrics();
  return RECT{0, 0, screen.width, screen.height};
}

BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT /*winIni*/) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (action) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(data) = WorkArea(); return TRUE;
    case SPI_GETPLATFORMTYPE: {
      size_t capacity = param / sizeof(WCHAR);
      if (capacity <= kPlatformType.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      auto* out = static_cast<WCHAR*>(data);
      std::copy(kPlatformType.begin(), kPlatformType.end(), out);
      out[kPlatformType.size()] = 0;
      return TRUE;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

int GetSystemMetrics(int index) {
  const ScreenMetrics& screen = GetScreenMetrics();
  switch (index) {
    case SM_CXSCREEN: return screen.width;
    case SM_CYSCREEN: return screen.height;
    case SM_CYMENU: return kMenuBarHeight * screen.dpi / 96;
    default: return 0;
  }
}

}  // namespace nubrio::platform
