#pragma once

// Folders, copies, moves and temporary names on device paths.

#include "platform/fs/FileApi.h"

namespace nubrio::platform {

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

BOOL CreateDirectoryW(const WCHAR* path, void* security);
// Only an empty folder is removed.
BOOL RemoveDirectoryW(const WCHAR* path);

// The copy is written beside the target and renamed over it, so a failed
// copy never leaves a torn target.
BOOL CopyFileW(const WCHAR* source, const WCHAR* target, BOOL failIfExists);
// Refuses an existing target (ERROR_ALREADY_EXISTS); moves between a storage
// card and the main store by copying.
BOOL MoveFileW(const WCHAR* source, const WCHAR* target);
// MOVEFILE_REPLACE_EXISTING replaces the target in one step (readers of the
// old file keep it); MOVEFILE_WRITE_THROUGH also makes the rename durable.
BOOL MoveFileExW(const WCHAR* source, const WCHAR* target, DWORD flags);

// "\Temp\", created when missing; the length written, or the size needed
// (with its terminator) when the buffer is too small.
DWORD GetTempPathW(DWORD size, WCHAR* buffer);
// Makes an empty file folder\PPPXXXX.tmp (at most 3 prefix characters, XXXX
// hexadecimal) and writes its path to the MAX_PATH buffer; the number used,
// 0 on failure. A non-zero unique only builds the name.
UINT GetTempFileNameW(const WCHAR* folder, const WCHAR* prefix, UINT unique, WCHAR* buffer);

// The running program as a device path in the program folder
// ("\Program Files\Nubrio Reader\nubrio"); the module argument is ignored.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);

}  // namespace nubrio::platform
