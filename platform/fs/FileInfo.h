#pragma once

// Attributes, sizes and times of host files in the device's terms.

#include <filesystem>
#include <optional>

#include "platform/Types.h"

namespace nubrio::platform {

struct HostFileInfo {
  DWORD attributes = 0;
  uint64_t size = 0;
  FILETIME creationTime;  // the birth time where the file system keeps one, else the last write
  FILETIME lastAccessTime;
  FILETIME lastWriteTime;
};

// Null (with the last error set) when the file cannot be examined. The name
// decides the hidden attribute (a leading dot); a storage card root adds
// FILE_ATTRIBUTE_TEMPORARY.
[[nodiscard]] std::optional<HostFileInfo> StatHostFile(const std::filesystem::path& host);
// The same for the entry name of an open folder (host: its whole path), so
// that a listing's entries are looked at without walking the path again.
[[nodiscard]] std::optional<HostFileInfo> StatHostFileIn(int folder, const char* name,
                                                         const std::filesystem::path& host);
[[nodiscard]] std::optional<HostFileInfo> StatOpenFile(int fd);

DWORD GetFileAttributesW(const WCHAR* path);
// Only FILE_ATTRIBUTE_READONLY changes anything on the host.
BOOL SetFileAttributesW(const WCHAR* path, DWORD attributes);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

}  // namespace nubrio::platform
