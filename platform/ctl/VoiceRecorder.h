#pragma once

// Our own "voicectl.dll": the voice recorder control. Made from its
// structure, it starts recording at once, from the sound input of the
// audio back end (CaptureDevice) into the file the structure names (a
// device path; its folder is made when missing), and stands as a small bar
// at the given place in its parent: a red mark, the time recorded and the
// stop control. A tap on stop finishes the file and closes the bar; the
// bar's end (its parent closing) finishes the file too. One note records
// at a time: a new control ends the one before. The bar has neither an OK
// button nor a handle to move it by, whatever the style asks.

#include "platform/Types.h"

namespace nubrio::platform {

struct CM_VOICE_RECORDER {
  UINT size = 0;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  HWND parent = nullptr;
  UINT id = 0;
  const WCHAR* recordFile = nullptr;
};

// The structure's size on the device, which its callers give.
inline constexpr UINT kVoiceRecorderStructSize = 28;
// Style bits.
inline constexpr DWORD kVoiceRecorderNoOk = 0x0008;
inline constexpr DWORD kVoiceRecorderNoMove = 0x0040;

// The bar's size and the stop control's place in it, at 96 dpi.
inline constexpr int kVoiceRecorderWidth = 100;
inline constexpr int kVoiceRecorderHeight = 28;
inline constexpr int kVoiceRecorderStopSize = 22;

// The control, shown; null, with the last error telling why, for a
// structure that names no file or no parent window
// (ERROR_INVALID_PARAMETER), a sound input that does not open
// (ERROR_DEVICE_NOT_CONNECTED) or a file that cannot be made
// (ERROR_CANNOT_MAKE).
[[nodiscard]] HWND VoiceRecorderCreate(CM_VOICE_RECORDER* info);

// Registers the module under "voicectl.dll" (again after the uninstall).
void InstallVoiceRecorderModule();
void UninstallVoiceRecorderModule();

}  // namespace nubrio::platform
