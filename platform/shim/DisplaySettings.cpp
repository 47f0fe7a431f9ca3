/*
 * Offers display turning as a library entry point found by name, passing the work to the current
 * display. Without a display that can turn, each request fails before its flags are read.
 */
#include "platform/shim/DisplaySettings.h"

#include "platform/shell/Modules.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

namespace {

// The values are separate bits, so 3 is refused.
bool IsOrientation(DWORD orientation) { return orientation == 0 || orientation == 1 || orientation == 2 || orientation == 4; }

}  // namespace

LONG ChangeDisplaySettingsEx(const WCHAR* /*device*/, DEVMODEW* mode, HWND /*window*/, DWORD flags,
                             void* /*parameter*/) {
  Display* display = CurrentDisplay();
  if (mode == nullptr || display == nullptr || !display->CanTurn()) {
    return DISP_CHANGE_FAILED;
  }
  if ((mode->dmFields & DM_DISPLAYQUERYORIENTATION) != 0) {
    return DISP_CHANGE_SUCCESSFUL;
  }
  if ((mode->dmFields & DM_DISPLAYORIENTATION) == 0) {
    return DISP_CHANGE_BADMODE;
  }
  // Here the orientation is output, so whatever the caller left in it is not checked.
  if ((flags & CDS_TEST) != 0) {
    mode->dmDisplayOrientation = display->Orientation();
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (!IsOrientation(mode->dmDisplayOrientation)) {
    return DISP_CHANGE_BADMODE;
  }
  return display->Turn(mode->dmDisplayOrientation) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

// The cast drops the signature; callers must cast back to ChangeDisplaySettingsExProc before
// calling.
void InstallDisplaySettingsModule() {
  RegisterModule(u"coredll.dll",
                 {{"ChangeDisplaySettingsEx", reinterpret_cast<FARPROC>(&ChangeDisplaySettingsEx)}});
}

void UninstallDisplaySettingsModule() { UnregisterModule(u"coredll.dll"); }

}  // namespace nubrio::platform
