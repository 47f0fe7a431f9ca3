#pragma once

// Starting other programs. Nothing a book or page names is ever executed:
// every request is recorded, and only http and https links are handed on,
// to xdg-open (an argument vector, never a shell), and only once the
// desktop back end has allowed it; of those, one per user action (a tap, a
// key, a command of an events file; starting the program counts as one),
// so a page cannot flood the desktop with browsers. Other requests fail
// with ERROR_FILE_NOT_FOUND, so the caller's fallbacks apply.

#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

inline constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x40;
inline constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x400;

struct SHELLEXECUTEINFO {
  DWORD cbSize = sizeof(SHELLEXECUTEINFO);
  DWORD fMask = 0;
  HWND hwnd = nullptr;
  const WCHAR* lpVerb = nullptr;
  const WCHAR* lpFile = nullptr;
  const WCHAR* lpParameters = nullptr;
  const WCHAR* lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;
  HANDLE hProcess = nullptr;  // always null: no process handle is given out
};

struct ShellRequest {
  std::u16string verb;
  std::u16string file;
  std::u16string parameters;
  std::u16string directory;
  int show = 0;
  DWORD mask = 0;
  bool accepted = false;  // a web link, the first of its user action
};

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);

// The verb a process start is recorded under.
inline constexpr const char16_t* kRunVerb = u"run";
// Starting a program: recorded and refused (ERROR_ACCESS_DENIED), always.
BOOL CreateProcessW(const WCHAR* application, const WCHAR* commandLine);

// The requests made since the last call (the latest 64), oldest first.
[[nodiscard]] std::vector<ShellRequest> TakeShellRequests();
// The desktop back end turns this on; headless runs only record.
void SetShellOpensWebLinks(bool open);

[[nodiscard]] bool IsWebLink(std::u16string_view text);

// The user acted: the next web link may go out. The input layer calls it
// for each pointer press, key press and typed text it delivers.
void NoteUserAction();

}  // namespace nubrio::platform
