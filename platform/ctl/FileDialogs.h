#pragma once

// The file dialogs, in the layer's own form: the folder's list (its
// folders, then its files that match the filter, each sorted ignoring
// case, the first selected), the name, the filter and OK and Cancel. Enter
// on a folder opens it and Backspace goes up, selecting the folder left;
// saving over a file asks first. An `answer file PATH|cancel` event
// answers the next dialog at once.

#include <optional>
#include <string>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

inline constexpr DWORD CDERR_GENERALCODES = 0xFFFF;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEW {
  DWORD lStructSize = sizeof(OPENFILENAMEW);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  // Pairs of a name and its patterns ("*.txt;*.htm"), each ended by a
  // zero, the list by a second zero.
  const WCHAR* lpstrFilter = nullptr;
  WCHAR* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;  // from 1; 0 takes the first
  WCHAR* lpstrFile = nullptr;  // in: a name to start with; out: the path
  DWORD nMaxFile = 0;
  WCHAR* lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  const WCHAR* lpstrInitialDir = nullptr;
  const WCHAR* lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  const WCHAR* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  const WCHAR* lpTemplateName = nullptr;
};

// TRUE with the chosen path in lpstrFile; FALSE when cancelled (or the
// buffer is too small: CommDlgExtendedError tells).
BOOL GetOpenFileNameW(OPENFILENAMEW* request);
BOOL GetSaveFileNameW(OPENFILENAMEW* request);
[[nodiscard]] DWORD CommDlgExtendedError();

// How the next file dialog is answered: a device path, or cancelled
// (nullopt).
void QueueFileDialogAnswer(std::optional<std::u16string> answer);
void ClearFileDialogAnswers();

}  // namespace nubrio::platform
