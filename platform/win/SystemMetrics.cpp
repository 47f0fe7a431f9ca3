#include "platform/win/SystemMetrics.h"

#include "platform/gdi/ScreenMetrics.h"
#include "platform/shim/DeviceServices.h"

namespace nubrio::platform {

namespace {

constexpr int kMenuBarHeight = 26;  // at 96 dots per inch

}  // namespace

RECT WorkArea() {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
    const ScreenMetrics& screen = GetScreenMetrics();
    area = RECT{0, 0, screen.width, screen.height};
  }
  return area;
}

int GetSystemMetrics(int index) {
  const ScreenMetrics& screen = GetScreenMetrics();
  switch (index) {
    case SM_CXSCREEN: return screen.width;
    case SM_CYSCREEN: return screen.height;
    // As the device reports it; its callers scale it to the density.
    case SM_CYMENU: return kMenuBarHeight;
    default: return 0;
  }
}

}  // namespace nubrio::platform
