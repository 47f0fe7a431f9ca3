#pragma once

// Memory-mapped files. A view stays valid after its file and mapping
// handles are closed, until UnmapViewOfFile. Views of files that other
// writers replace stay valid too, because the reader's writers rename new
// files into place instead of rewriting them.

#include "platform/fs/FileApi.h"

namespace nubrio::platform {

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD FILE_MAP_WRITE = 0x2;
inline constexpr DWORD FILE_MAP_READ = 0x4;

// The same as CreateFileW: any file can be mapped.
[[nodiscard]] HANDLE CreateFileForMappingW(const WCHAR* path, DWORD access, DWORD shareMode, void* security,
                                           DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);
// A maximum size of 0 maps the whole file, which must not be empty; a larger
// maximum grows a file opened for writing. Null on failure.
[[nodiscard]] HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD maximumSizeHigh,
                                        DWORD maximumSizeLow, const WCHAR* name);
// bytes 0 maps from the offset to the end of the mapping; any offset is
// accepted. Null on failure.
[[nodiscard]] void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                  size_t bytes);
BOOL UnmapViewOfFile(const void* view);

}  // namespace nubrio::platform
