/*
 * Answers questions about files, folders and storage cards, and creates, renames, copies, moves
 * and deletes them. Paths pass through WidePath into UTF-16, and one that comes out empty gives a
 * failure or a zero result. Existence, read-only and card checks rest on attribute lookups, while
 * the times come from InfoOf. A storage card is recognised as an entry in the root with both the
 * directory and the temporary bit. Nothing is kept between calls.
 */
#include "core/files/FileQueries.h"

#include <filesystem>
#include <optional>

#include "platform/fs/DevicePath.h"
#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/FindFile.h"
#include "platform/fs/HostName.h"
#include "platform/time/FileTime.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr DWORD kStorageCardAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;

// The last character is kept even when it is a separator, so "\Books\\" becomes "\Books" but the
// root "\" stays "\".
std::u16string WithoutTrailingSeparators(std::u16string path) {
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/')) {
    path.pop_back();
  }
  return path;
}

// The first component of a path, without separators.
std::u16string FirstComponent(const std::u16string& path) {
  size_t start = path.find_first_not_of(u"\\/");
  if (start == std::u16string::npos) {
    return {};
  }
  size_t end = path.find_first_of(u"\\/", start);
  return path.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

// Trailing separators do not open a second component: "\Card\a.txt" gives true, "\Card\" and
// "\Card" give false.
bool HasMoreThanOneComponent(const std::u16string& path) {
  size_t start = path.find_first_not_of(u"\\/");
  size_t separator = start == std::u16string::npos ? start : path.find_first_of(u"\\/", start);
  return separator != std::u16string::npos &&
         path.find_first_not_of(u"\\/", separator) != std::u16string::npos;
}

bool IsStorageCardName(const std::u16string& component) {
  if (component.empty()) {
    return false;
  }
  DWORD attributes = GetFileAttributesW((u"\\" + component).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & kStorageCardAttributes) == kStorageCardAttributes;
}

// A file's times are read by its path, not by opening the file: the
// library asks for the times of the book the reader has just opened, which
// is read once on the way to its first page. A folder gives none.
std::optional<HostFileInfo> InfoOf(const TextString& path) {
  std::u16string wide = WidePath(path);
  std::optional<std::filesystem::path> host = wide.empty() ? std::nullopt : HostPathOf(wide);
  std::optional<HostFileInfo> info = host ? StatHostFile(*host) : std::nullopt;
  if (!info || (info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return info;
}

// Fractions are dropped and the range is clamped: 25,000,000 ticks of 100 ns past the epoch give
// 2, times up to 1970 give 0, and times beyond 32 bits stay at 0xFFFFFFFF instead of wrapping.
uint32_t SecondsSince1970(const FILETIME& time) {
  uint64_t ticks = FileTimeToTicks(time);
  if (ticks <= static_cast<uint64_t>(kFileTimeUnixEpoch)) {
    return 0;
  }
  uint64_t seconds = (ticks - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond;
  return seconds > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(seconds);
}

}  // namespace

std::u16string WidePath(const TextString& path) {
  TextString wide(path);
  if (!wide.ConvertToUtf16() || wide.GetWide() == nullptr) {
    return {};
  }
  return wide.GetWide();
}

bool FolderExists(const TextString& path) {
  std::u16string wide = WithoutTrailingSeparators(WidePath(path));
  if (wide.size() == 2 && wide[1] == u':') {
    return true;
  }
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const TextString& path) {
  std::u16string wide = WidePath(path);
  return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr);
}

bool DeleteFileAtPath(const TextString& path) {
  std::u16string wide = WidePath(path);
  return !wide.empty() && DeleteFileW(wide.c_str());
}

bool FileExists(const TextString& path) {
  std::u16string wide = WidePath(path);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RenameFile(const TextString& source, const TextString& target) {
  std::u16string from = WidePath(source);
  std::u16string to = WidePath(target);
  return !from.empty() && !to.empty() && MoveFileW(from.c_str(), to.c_str());
}

namespace {

bool IsLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether the folder holds a folder of its own.
bool HasSubfolder(const std::u16string& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + u"\\*.*").c_str(), &entry);
  bool found = false;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name(entry.cFileName);
      found = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(entry.dwFileAttributes) &&
              name != u"." && name != u"..";
    } while (!found && FindNextFileW(find, &entry));
    FindClose(find);
  }
  return found;
}

}  // namespace

// Works depth first: files and links go at once, subfolders through a recursive call, and the
// emptied folder last. The first failure ends the loop, and what was deleted before it stays
// deleted, so false can mean a partly emptied tree.
bool DeleteFolderTree(const TextString& path, bool recursive) {
  std::u16string folder = WithoutTrailingSeparators(WidePath(path));
  // A link goes itself; what it points at, here or outside the tree, stays.
  if (IsLink(GetFileAttributesW(folder.c_str()))) {
    return DeleteFileW(folder.c_str());
  }
  // A folder that cannot go as a whole keeps everything it holds.
  if (folder.empty() || (!recursive && HasSubfolder(folder))) {
    return false;
  }
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + u"\\*.*").c_str(), &entry);
  bool ok = true;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name(entry.cFileName);
      if (name == u"." || name == u"..") {
        // In a do loop this jumps to the condition, so the next entry is still fetched.
        continue;
      }
      TextString child((folder + u"\\" + name).c_str());
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(entry.dwFileAttributes)) {
        ok = recursive && DeleteFolderTree(child, true);
      } else {
        ok = DeleteFileAtPath(child);
      }
    } while (ok && FindNextFileW(find, &entry));
    FindClose(find);
  }
  // RemoveDirectoryW takes only empty folders, so it runs after the entries have gone and the
  // search is closed.
  return ok && RemoveDirectoryW(folder.c_str());
}

// The size comes from the directory entry, so the file is not opened. A failed lookup leaves size
// untouched.
bool QueryFileSize(const TextString& path, uint32_t* size) {
  std::u16string wide = WidePath(path);
  WIN32_FIND_DATAW entry;
  HANDLE find = wide.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(wide.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    return false;
  }
  FindClose(find);
  *size = entry.nFileSizeLow;
  // A 5 GB file has a high part of 1 and a low part of 1,073,741,824: size receives the low part,
  // yet the result is false.
  return entry.nFileSizeHigh == 0;
}

// A result of 0 does not tell a missing file from a folder or from a time at or before the start
// of 1970.
uint32_t GetFileCreationTime(const TextString& path) {
  std::optional<HostFileInfo> info = InfoOf(path);
  return info ? SecondsSince1970(info->creationTime) : 0;
}

uint32_t GetFileWriteTime(const TextString& path) {
  std::optional<HostFileInfo> info = InfoOf(path);
  return info ? SecondsSince1970(info->lastWriteTime) : 0;
}

bool GetFileWriteFileTime(const TextString& path, FILETIME* time) {
  std::optional<HostFileInfo> info = InfoOf(path);
  if (info) {
    *time = info->lastWriteTime;
  }
  return info.has_value();
}

bool IsReadOnlyFile(const TextString& path) {
  std::u16string wide = WidePath(path);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsDirectory(const TextString& path) { return FolderExists(path); }

bool ClearReadOnly(const TextString& path) {
  std::u16string wide = WidePath(path);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool CopyFileTo(const TextString& source, const TextString& destination) {
  std::u16string from = WidePath(source);
  std::u16string to = WidePath(destination);
  // FALSE turns off the fail-if-exists check, so an existing destination is overwritten.
  return !from.empty() && !to.empty() && CopyFileW(from.c_str(), to.c_str(), FALSE);
}

bool MoveFileToFolder(const TextString& source, const TextString& folder, TextString& destination,
                      bool replace) {
  std::u16string from = WidePath(source);
  std::u16string into = WithoutTrailingSeparators(WidePath(folder));
  if (into.empty() || from.empty()) {
    return false;
  }
  size_t slash = from.find_last_of(u"\\/");
  // Source "\Books\a.txt" and folder "\Card\" give "\Card\a.txt"; a source without separators is
  // its own file name.
  std::u16string to = into + u"\\" + (slash == std::u16string::npos ? from : from.substr(slash + 1));
  // Set before the move, so the caller gets the target path even when the move then fails.
  destination.AssignWide(to.c_str());
  // This has to come before the replacing delete, which would otherwise remove the source itself
  // when both paths are the same.
  if (NamesEqualIgnoringCase(from, to)) {
    return true;
  }
  if (replace) {
    DeleteFileW(to.c_str());
  }
  return MoveFileW(from.c_str(), to.c_str());
}

bool EnumerateStorageCards(TextStringArray& cards) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(u"\\*", &entry);
  bool found = false;
  if (find == INVALID_HANDLE_VALUE) {
    return false;
  }
  do {
    if ((entry.dwFileAttributes & kStorageCardAttributes) == kStorageCardAttributes) {
      // Appended to the root rather than joined with operator+, which g++ 12
      // misreads as an overlapping copy.
      std::u16string card = u"\\";
      card += entry.cFileName;
      cards.Append(TextString(card.c_str()));
      found = true;
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return found;
}

bool IsOnMainStore(const TextString& path) {
  std::u16string wide = WidePath(path);
  std::u16string first = FirstComponent(wide);
  if (first.empty()) {
    return false;
  }
  // The card lookup runs only for paths that go below the first component. "\Card" itself
  // therefore counts as main store, while "\Card\a.txt" does not when Card is a storage card.
  return !HasMoreThanOneComponent(wide) || !IsStorageCardName(first);
}

bool CanWriteFile(const TextString& path) {
  std::u16string wide = WidePath(path);
  if (wide.empty()) {
    return false;
  }
  // Paths of one component, such as "\a.txt", are reported writable without a test.
  if (!HasMoreThanOneComponent(wide)) {
    return true;
  }
  std::u16string first = FirstComponent(wide);
  // An entry named vrp_ro at the top of a card makes the whole card count as not writable,
  // whatever opening a file would say.
  if (IsStorageCardName(first) &&
      GetFileAttributesW((u"\\" + first + u"\\vrp_ro").c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  // An existing file is tested by opening it for writing, without
  // truncating or deleting it; a new one is made and removed again.
  bool exists = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  // A share mode of 0 lets the probe fail while another handle to the file is open. CREATE_NEW
  // fails on a file that appeared since the lookup, so such a file is not taken for the probe and
  // deleted.
  HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, exists ? OPEN_EXISTING : CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(file);
  // Looked up again after closing: the probe counts only if the file is really there.
  bool writable = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    DeleteFileW(wide.c_str());
  }
  return writable;
}

}  // namespace nubrio
