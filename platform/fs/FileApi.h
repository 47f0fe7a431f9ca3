#pragma once

// Files on device paths (see DevicePath.h). Handles are kernel objects:
// CloseHandle (platform/KernelObject.h) closes them.
//
// Sharing bits are accepted and not enforced: the host has no mandatory
// locks, and the reader saves files by writing a sibling and renaming it over
// the original, so a reader of the old file is never disturbed.

#include "platform/KernelObject.h"
#include "platform/Types.h"
// The test seam every write, sync and rename below passes through.
#include "platform/fs/FaultPoints.h"

namespace nubrio::platform {

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;

inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
// A host link: described by what it points at, with this bit added.
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

inline constexpr DWORD MAX_PATH = 260;

// Opens or creates the file. flagsAndAttributes may carry
// FILE_ATTRIBUTE_READONLY (the new file is made read-only),
// FILE_ATTRIBUTE_HIDDEN (accepted) and FILE_FLAG_DELETE_ON_CLOSE.
// INVALID_HANDLE_VALUE on failure, with the reason in GetLastError; opening
// or always-creating a file that exists succeeds with ERROR_ALREADY_EXISTS.
// Only regular files open: a folder gives ERROR_ACCESS_DENIED, and a pipe,
// socket or device ERROR_NOT_SUPPORTED, at once (opening never waits for a
// pipe's other end).
[[nodiscard]] HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD shareMode, void* security,
                                 DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);
// Writes everything or fails (ERROR_DISK_FULL when the device is full); the
// count written so far is reported either way.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);
// The low word of the new position; with high non-null the distance and the
// result are 64-bit (high in, high out).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* high);
BOOL SetEndOfFile(HANDLE file);
// Data and metadata reach the disk (fsync).
BOOL FlushFileBuffers(HANDLE file);
BOOL DeleteFileW(const WCHAR* path);
// Gives the open file the permission bits a file renamed over replacedPath
// should have (FileAccess.h): those of the file there, or its owner's alone
// when there is none.
BOOL SetReplacementAccess(HANDLE file, const WCHAR* replacedPath);

inline constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 0x1;
inline constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 0x2;

// Advisory locks of the whole file, held by this handle until it is
// unlocked or closed, or until the process ends however it ends; the range
// is accepted and not used. Without LOCKFILE_FAIL_IMMEDIATELY the call
// waits; with it a lock that another handle holds gives ERROR_LOCK_VIOLATION.
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD countLow, DWORD countHigh, void* overlapped);
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD countLow, DWORD countHigh, void* overlapped);

}  // namespace nubrio::platform
