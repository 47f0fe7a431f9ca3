#pragma once

// Folder listings: FindFirstFileW takes a folder and a last component that
// may hold the wildcards "*" and "?" (matched ignoring case; "*.*" matches
// every name). The listing is a snapshot in name order; "." and ".." are
// never listed. The device root also lists the storage cards, as folders
// with FILE_ATTRIBUTE_TEMPORARY.

#include <string_view>

#include "platform/fs/FileApi.h"

namespace nubrio::platform {

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  WCHAR cFileName[MAX_PATH] = {};
};

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches (or
// ERROR_PATH_NOT_FOUND when the folder is missing).
[[nodiscard]] HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

[[nodiscard]] bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern);

}  // namespace nubrio::platform
