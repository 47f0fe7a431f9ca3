/*
 * Translates host metadata into device attributes, sizes and times. StatAt makes the one statx
 * call and fills in what the inode alone can tell; StatHostFileIn builds on it, following links
 * and adding the attributes that depend on name or place. The path calls go through that full
 * route, while an open descriptor goes straight to StatAt. A failed lookup sets the last error
 * where it happens and travels up as an empty optional.
 */
#include "platform/fs/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileObject.h"
#include "platform/time/FileTime.h"

namespace nubrio::platform {

namespace {

FILETIME FromStatx(const struct statx_timestamp& time) {
  return UnixTimeToFileTime(time.tv_sec, time.tv_nsec);
}

std::optional<HostFileInfo> StatAt(int directory, const char* path, int flags) {
  struct statx info {};
  if (::statx(directory, path, flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
    FailWithErrno();
    return std::nullopt;
  }
  HostFileInfo result;
  bool isDirectory = S_ISDIR(info.stx_mode);
  result.attributes = isDirectory ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (S_ISLNK(info.stx_mode)) {
    result.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  // Read-only reflects the owner's write bit, whoever the caller is: mode 0464 counts as read-only
  // although the group may write.
  if ((info.stx_mode & S_IWUSR) == 0) {
    result.attributes |= FILE_ATTRIBUTE_READONLY;
  }
  result.size = isDirectory ? 0 : info.stx_size;
  result.lastWriteTime = FromStatx(info.stx_mtime);
  result.lastAccessTime = FromStatx(info.stx_atime);
  // A file system may leave out the birth time even though it was asked for; stx_mask tells
  // whether the field was filled in.
  result.creationTime = (info.stx_mask & STATX_BTIME) != 0 ? FromStatx(info.stx_btime) : result.lastWriteTime;
  return result;
}

bool IsStorageCardRoot(const std::filesystem::path& host) {
  for (const std::filesystem::path& card : GetStorageCards()) {
    std::error_code error;
    // Compares the files themselves, not the spelling of their paths, so a link to a card's root
    // matches too. The error argument makes a card that is gone a mismatch instead of an
    // exception.
    if (std::filesystem::equivalent(card, host, error)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<HostFileInfo> StatHostFile(const std::filesystem::path& host) {
  return StatHostFileIn(AT_FDCWD, host.c_str(), host);
}

std::optional<HostFileInfo> StatHostFileIn(int folder, const char* entry, const std::filesystem::path& host) {
  // A link is described by what it points at and marked as a link, so that
  // whoever deletes a tree removes the link and not what it points at; a
  // link that points at nothing is described by itself.
  std::optional<HostFileInfo> info = StatAt(folder, entry, AT_SYMLINK_NOFOLLOW);
  if (!info) {
    return std::nullopt;
  }
  if ((info->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // The target's details replace the link's, so the link bit has to be added again: a link to a
    // writable folder gives 0x10 | 0x400 = 0x410.
    if (std::optional<HostFileInfo> target = StatAt(folder, entry, 0)) {
      info = target;
      info->attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
  }
  std::string name = host.filename().string();
  // The length test leaves out "." and the comparison "..", which are not hidden names.
  if (name.size() > 1 && name[0] == '.' && name != "..") {
    info->attributes |= FILE_ATTRIBUTE_HIDDEN;
  }
  // Testing for a folder first spares ordinary files the comparison with every card.
  if ((info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && IsStorageCardRoot(host)) {
    info->attributes |= FILE_ATTRIBUTE_TEMPORARY;
  }
  // Must come last, as FILE_ATTRIBUTE_NORMAL stands only when no other bit does; a read-only
  // ".notes" gives 0x3 without it.
  if (info->attributes == 0) {
    info->attributes = FILE_ATTRIBUTE_NORMAL;
  }
  return info;
}

// The empty path with AT_EMPTY_PATH examines the descriptor itself. No name is known, so the
// hidden, card and normal bits are not worked out and a plain writable file has attributes 0.
std::optional<HostFileInfo> StatOpenFile(int fd) { return StatAt(fd, "", AT_EMPTY_PATH); }

DWORD GetFileAttributesW(const WCHAR* path) {
  std::optional<std::filesystem::path> host = path != nullptr ? HostPathOf(path) : std::nullopt;
  std::optional<HostFileInfo> info = host ? StatHostFile(*host) : std::nullopt;
  return info ? info->attributes : INVALID_FILE_ATTRIBUTES;
}

BOOL SetFileAttributesW(const WCHAR* path, DWORD attributes) {
  std::optional<std::filesystem::path> host = path != nullptr ? HostPathOf(path) : std::nullopt;
  struct stat info {};
  if (!host || ::stat(host->c_str(), &info) != 0) {
    // Without a host path stat never ran, so errno would be stale and is not used.
    return host ? FailWithErrno() : FALSE;
  }
  mode_t mode = info.st_mode & 07777;
  // Setting read-only takes write permission from everyone, but clearing it gives it back to the
  // owner alone: 0664 becomes 0444, then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? mode & ~static_cast<mode_t>(0222) : mode | S_IWUSR;
  return ::chmod(host->c_str(), mode) == 0 ? TRUE : FailWithErrno();
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  std::shared_ptr<FileObject> object = FindKernelObjectAs<FileObject>(file);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::optional<HostFileInfo> info = StatOpenFile(object->fd);
  if (!info) {
    return FALSE;
  }
  if (creation != nullptr) {
    *creation = info->creationTime;
  }
  if (lastAccess != nullptr) {
    *lastAccess = info->lastAccessTime;
  }
  if (lastWrite != nullptr) {
    *lastWrite = info->lastWriteTime;
  }
  return TRUE;
}

}  // namespace nubrio::platform
