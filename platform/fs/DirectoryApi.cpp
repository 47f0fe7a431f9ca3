/*
 * Carries out folder, copy, move and temporary file calls by turning device paths into host paths
 * and making POSIX calls on them. A failing call returns FALSE or 0 and leaves its reason in the
 * last error. Both move functions end in MoveHostFile, which tries a rename and falls back to
 * CopyHostFile across file systems. CopyHostFile fills a temporary sibling, syncs it and only then
 * renames it, so the target name changes in one step.
 */
#include "platform/fs/DirectoryApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FaultPoints.h"
#include "platform/fs/FileObject.h"
#include "platform/fs/HostName.h"

namespace nubrio::platform {

namespace {

// Null is turned away here because HostPathOf takes a string view, and building one from a null
// pointer is undefined. For other bad paths the last error is already set by the resolver.
std::optional<std::filesystem::path> HostOrFail(const WCHAR* path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return HostPathOf(path);
}

// lstat does not follow links, so a dangling link counts as existing.
bool Exists(const std::filesystem::path& host) {
  struct stat info {};
  return ::lstat(host.c_str(), &info) == 0;
}

// A name beside target that no other writer picks at the same moment.
std::filesystem::path SiblingTempName(const std::filesystem::path& target) {
  // The process id separates processes and the counter separates calls within one. Target
  // /a/book.txt with pid 120 and counter 3 gives /a/.book.txt.part120_3; staying in the same
  // folder lets the final rename work without crossing file systems.
  static std::atomic<unsigned> counter{0};
  // Built by appending: g++ 12 misreads a literal joined to a temporary
  // string with operator+ as an overlapping copy.
  std::string name = ".";
  name += target.filename().string();
  name += ".part";
  name += std::to_string(::getpid());
  name += '_';
  name += std::to_string(counter++);
  return target.parent_path() / name;
}

// A rename changes the folder, not the file, so the folder itself has to be synced to make the new
// name durable.
bool SyncFolderOf(const std::filesystem::path& host) {
  PassFilePoint(FilePoint::kSync, (host.parent_path() / "").native());
  if (DurableSyncSkipped()) {
    return true;
  }
  int folder = ::open(host.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return false;
  }
  bool synced = ::fsync(folder) == 0;
  ::close(folder);
  return synced;
}

bool SyncFile(int fd) {
  PassFilePoint(FilePoint::kSync);
  return DurableSyncSkipped() || ::fsync(fd) == 0;
}

// Returns true only at the end of the input. On failure errno holds the reason, which CopyHostFile
// reads straight afterwards.
bool CopyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return got == 0;
    }
    // One write may take fewer bytes than asked, so the loop goes on from done until the whole
    // chunk is out.
    for (ssize_t done = 0; done < got;) {
      PassFilePoint(FilePoint::kWrite);
      if (InjectedWriteFailure()) {
        errno = ENOSPC;
        return false;
      }
      ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) {
        continue;
      }
      if (put <= 0) {
        // A write of zero bytes sets no errno, so one is supplied for the caller to report.
        if (put == 0) {
          errno = ENOSPC;
        }
        return false;
      }
      done += put;
    }
  }
}

// Copies source to a sibling of target and renames it into place: over an
// existing target when replace is set, else only when target is absent.
BOOL CopyHostFile(const std::filesystem::path& source, const std::filesystem::path& target, bool replace) {
  // O_NONBLOCK: a FIFO is refused at once instead of waiting for a writer.
  int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (from < 0) {
    return FailWithErrno();
  }
  struct stat info {};
  // Opening a folder read-only succeeds, so folders are refused here with ERROR_ACCESS_DENIED;
  // other non-regular files get ERROR_NOT_SUPPORTED.
  if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(from);
    SetLastError(S_ISDIR(info.st_mode) ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  ::fcntl(from, F_SETFL, ::fcntl(from, F_GETFL) & ~O_NONBLOCK);
  std::filesystem::path part = SiblingTempName(target);
  // O_EXCL refuses a name already in use instead of writing into it. The copy takes the source's
  // permission bits, less the umask.
  int to = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
  if (to < 0) {
    ::close(from);
    return FailWithErrno();
  }
  // The sync comes before the rename so that the target name does not point at data still
  // unwritten after a crash.
  bool copied = CopyBytes(from, to) && SyncFile(to);
  // Saved at once, since the closes below may overwrite errno.
  int copyError = errno;
  ::close(from);
  ::close(to);
  int placed = -1;
  if (copied) {
    PassFilePoint(FilePoint::kRename);
    // RENAME_NOREPLACE checks and renames in one step, so a target that appeared during the copy
    // is kept and the call fails with EEXIST.
    placed = replace ? ::rename(part.c_str(), target.c_str())
                     : ::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    copyError = errno;
  }
  // placed is still -1 when the copy itself failed, so both kinds of failure remove the temporary
  // file here.
  if (placed != 0) {
    ::unlink(part.c_str());
    SetLastError(copyError == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(copyError));
    return FALSE;
  }
  return TRUE;
}

BOOL MoveHostFile(const std::filesystem::path& source, const std::filesystem::path& target, bool replace) {
  PassFilePoint(FilePoint::kRename, source.native(), target.native());
  int moved = replace ? ::rename(source.c_str(), target.c_str())
                      : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (moved == 0) {
    return TRUE;
  }
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // EXDEV means the two paths lie on different file systems, where no rename is possible; other
  // errors are final.
  if (errno != EXDEV) {
    return FailWithErrno();
  }
  // The source is unlinked only after the target is complete. A folder can be renamed but not
  // moved this way, because CopyHostFile takes regular files only.
  if (!CopyHostFile(source, target, replace)) {
    return FALSE;
  }
  return ::unlink(source.c_str()) == 0 ? TRUE : FailWithErrno();
}

// On success the result excludes the terminator, on failure it includes it. For the 6 characters
// of "\Temp\", size 7 returns 6 and size 6 returns 7.
DWORD CopyOut(const std::u16string& text, DWORD size, WCHAR* buffer) {
  if (buffer == nullptr || text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(text.size() + 1);
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace

BOOL CreateDirectoryW(const WCHAR* path, void* /*security*/) {
  std::optional<std::filesystem::path> host = HostOrFail(path);
  if (!host) {
    return FALSE;
  }
  if (::mkdir(host->c_str(), 0777) == 0) {
    return TRUE;
  }
  // mkdir reports this for a file of that name as well as for a folder.
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  return FailWithErrno();
}

BOOL RemoveDirectoryW(const WCHAR* path) {
  std::optional<std::filesystem::path> host = HostOrFail(path);
  // Resolved again for the mount and the components, which a host path does not tell. No
  // components means the device root, also when spelled "\a\..", and a single one on a card means
  // the card itself.
  std::optional<ResolvedPath> resolved = host ? ResolveDevicePath(path) : std::nullopt;
  // Neither the device root nor a mounted folder can go.
  if (!resolved || resolved->components.empty() ||
      (resolved->mount == MountKind::kStorageCard && resolved->components.size() == 1)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return ::rmdir(host->c_str()) == 0 ? TRUE : FailWithErrno();
}

BOOL CopyFileW(const WCHAR* source, const WCHAR* target, BOOL failIfExists) {
  std::optional<std::filesystem::path> from = HostOrFail(source);
  std::optional<std::filesystem::path> to = from ? HostOrFail(target) : std::nullopt;
  if (!to) {
    return FALSE;
  }
  // Spares copying the bytes when the target is already there; the rename in CopyHostFile still
  // guards against one created later.
  if (failIfExists && Exists(*to)) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  return CopyHostFile(*from, *to, !failIfExists);
}

BOOL MoveFileW(const WCHAR* source, const WCHAR* target) {
  return MoveFileExW(source, target, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExW(const WCHAR* source, const WCHAR* target, DWORD flags) {
  std::optional<std::filesystem::path> from = HostOrFail(source);
  std::optional<std::filesystem::path> to = from ? HostOrFail(target) : std::nullopt;
  if (!to) {
    return FALSE;
  }
  if (!Exists(*from)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!MoveHostFile(*from, *to, (flags & MOVEFILE_REPLACE_EXISTING) != 0)) {
    return FALSE;
  }
  // The move has already happened by now, so a failed sync returns FALSE without undoing it.
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFolderOf(*to)) {
    return FailWithErrno();
  }
  return TRUE;
}

DWORD GetTempPathW(DWORD size, WCHAR* buffer) {
  std::error_code ignored;
  // A failure here is not reported; the path is returned all the same.
  std::filesystem::create_directories(GetDeviceRoot() / "Temp", ignored);
  std::u16string path = u"\\Temp\\";
  return CopyOut(path, size, buffer);
}

UINT GetTempFileNameW(const WCHAR* folder, const WCHAR* prefix, UINT unique, WCHAR* buffer) {
  if (folder == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string base(folder);
  if (base.empty() || (base.back() != u'\\' && base.back() != u'/')) {
    base += u'\\';
  }
  if (prefix != nullptr) {
    base += std::u16string_view(prefix).substr(0, 3);
  }
  auto nameFor = [&](UINT number) {
    char digits[8];
    // Only the low 16 bits are used: 0x1A2B3 becomes A2B3.
    std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFF);
    std::u16string name = base;
    name.append(digits, digits + 4);
    return name + u".tmp";
  };
  // Four digits and ".tmp" add 8 characters, and a sum equal to MAX_PATH would leave no room for
  // the terminator. Past this check the CopyOut calls below have enough room.
  if (base.size() + 8 >= MAX_PATH) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  if (unique != 0) {
    CopyOut(nameFor(unique), MAX_PATH, buffer);
    return unique & 0xFFFF;
  }
  // Shared by all calls in the process, so each goes on from the last number tried. Clock and
  // process id make two processes unlikely to start at the same number.
  static std::atomic<UINT> seed{
      static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid())};
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    UINT number = seed++ & 0xFFFF;
    // Zero is the failure result, so it cannot serve as a number.
    if (number == 0) {
      continue;
    }
    std::u16string name = nameFor(number);
    // CREATE_NEW fails if the file exists, so creating it both tests the name and claims it.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      CopyOut(name, MAX_PATH, buffer);
      return number;
    }
    // Only a taken name is worth another try; any other error would repeat, and it stays as the
    // last error.
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetModuleFileNameW(HMODULE /*module*/, WCHAR* buffer, DWORD size) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  std::optional<std::u16string> name = HostNameToUtf16(error ? "nubrio" : self.filename().string());
  std::u16string path = u"\\";
  path.append(kProgramFilesName).append(u"\\").append(kProgramFolderName).append(u"\\");
  path += name.value_or(u"nubrio");
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A short buffer gets a cut but terminated path. For the 35 characters of "\Program Files\Nubrio
  // Reader\nubrio", size 20 copies 19 and returns 20, while size 36 returns 35.
  size_t copied = std::min<size_t>(path.size(), size - 1);
  std::copy_n(path.begin(), copied, buffer);
  buffer[copied] = 0;
  // Set on success too, so a caller can tell a cut path from a whole one by the last error.
  SetLastError(copied < path.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS);
  return static_cast<DWORD>(copied < path.size() ? size : copied);
}

}  // namespace nubrio::platform
