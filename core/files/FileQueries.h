#pragma once

// Plain file and folder operations on device paths held in TextStrings.

#include <cstdint>
#include <string>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"
#include "platform/Types.h"

namespace nubrio {

// The path as UTF-16 for the platform; empty when it cannot be converted.
[[nodiscard]] std::u16string WidePath(const TextString& path);

// Trailing separators do not count; a bare drive form ("X:") exists.
[[nodiscard]] bool FolderExists(const TextString& path);
[[nodiscard]] bool CreateFolder(const TextString& path);
[[nodiscard]] bool DeleteFileAtPath(const TextString& path);
// A file (not a folder) at path.
[[nodiscard]] bool FileExists(const TextString& path);
// Renames a file; refuses an existing target, so nothing is ever lost.
[[nodiscard]] bool RenameFile(const TextString& source, const TextString& target);
// Deletes the folder and its files; subfolders only when recursive (else
// the operation fails and the folder stays).
[[nodiscard]] bool DeleteFolderTree(const TextString& path, bool recursive);
// False for a missing file or one of 4 GB or more.
[[nodiscard]] bool QueryFileSize(const TextString& path, uint32_t* size);
// Seconds since 1970; 0 when the file does not open.
[[nodiscard]] uint32_t GetFileCreationTime(const TextString& path);
[[nodiscard]] uint32_t GetFileWriteTime(const TextString& path);
[[nodiscard]] bool GetFileWriteFileTime(const TextString& path, platform::FILETIME* time);
[[nodiscard]] bool IsReadOnlyFile(const TextString& path);
[[nodiscard]] bool IsDirectory(const TextString& path);
[[nodiscard]] bool ClearReadOnly(const TextString& path);
[[nodiscard]] bool CopyFileTo(const TextString& source, const TextString& destination);
// destination = folder + "\" + the source's file name; nothing moves when
// that is the source itself.
[[nodiscard]] bool MoveFileToFolder(const TextString& source, const TextString& folder,
                                    TextString& destination, bool replace);
// "\" + the name of every storage card; true when there is one.
[[nodiscard]] bool EnumerateStorageCards(TextStringArray& cards);
// False on a storage card or for a path without a first component.
[[nodiscard]] bool IsOnMainStore(const TextString& path);
// Whether a file can be written at path, without harming one that exists.
[[nodiscard]] bool CanWriteFile(const TextString& path);

}  // namespace nubrio
