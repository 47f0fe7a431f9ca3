/*
 * Carries out Windows-style file calls with POSIX descriptors. CreateFileW resolves a device path,
 * opens it and registers a FileObject; the handle calls look that object up again, check the
 * rights it recorded where they read or write, and work on its descriptor. The shared pointer each
 * call holds keeps the descriptor open until the call ends, even if the handle is closed
 * meanwhile. Failures go through the last error, mostly translated from errno, which must be read
 * before another system call can change it.
 */
#include "platform/fs/FileApi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FaultPoints.h"
#include "platform/fs/FileAccess.h"
#include "platform/fs/FileObject.h"

namespace nubrio::platform {

namespace {

// Gives only the creation bits; CreateFileW adds the access mode. OPEN_EXISTING needs no bits and
// yields 0, so an unknown value has to be told apart by -1.
int OpenModeFor(DWORD creation) {
  switch (creation) {
    case CREATE_NEW:
      return O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
      return 0;
    case OPEN_ALWAYS:
      return O_CREAT;
    case TRUNCATE_EXISTING:
      return O_TRUNC;
    default:
      return -1;
  }
}

// Sets the last error itself when the handle is not a file, so callers can simply return their
// failure value.
std::shared_ptr<FileObject> FindFile(HANDLE file) {
  std::shared_ptr<FileObject> object = FindKernelObjectAs<FileObject>(file);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return object;
}

}  // namespace

// Runs when the last shared pointer goes, which may be later than the closing of the handle if a
// call or a file mapping still holds the object. The unlink goes by the path recorded at opening.
FileObject::~FileObject() {
  ::close(fd);
  if (deleteWhenClosed) {
    ::unlink(hostPath.c_str());
  }
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    // An exhausted quota is reported like a full disk, since in both cases the write found no
    // room.
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENXIO:  // a FIFO opened for writing with no reader
      return ERROR_NOT_SUPPORTED;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_INVALID_NAME;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// Returns FALSE so that a caller can fail in one expression. Call it directly after the failing
// system call, while errno is still that call's.
BOOL FailWithErrno() {
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD /*shareMode*/, void* /*security*/, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  int mode = OpenModeFor(creation);
  if (path == nullptr || mode < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::optional<std::filesystem::path> host = HostPathOf(path);
  if (!host) {
    return INVALID_HANDLE_VALUE;
  }
  bool readable = (access & GENERIC_READ) != 0;
  bool writable = (access & GENERIC_WRITE) != 0;
  // Truncating needs write access, so CREATE_ALWAYS and TRUNCATE_EXISTING are refused without
  // GENERIC_WRITE before the file is touched.
  if ((mode & O_TRUNC) != 0 && !writable) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever; the
  // flag changes nothing for the regular files that are kept.
  int flags = mode | O_CLOEXEC | O_NONBLOCK | (writable ? (readable ? O_RDWR : O_WRONLY) : O_RDONLY);
  // open does not tell whether it created the file, so this is asked beforehand; the read-only
  // step and the final last error both depend on it.
  bool existed = ::access(host->c_str(), F_OK) == 0;
  PassFileOpen(host->native());
  int fd = ::open(host->c_str(), flags, 0666);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // The type is checked on the open descriptor rather than the path, so the answer is about the
  // very file that was opened.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetLastError(S_ISDIR(info.st_mode) ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Only a newly created file loses its write bits. Rights are checked at opening, so this handle
  // can still write the contents: 0644 becomes 0444 while the descriptor stays writable.
  if (!existed && (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::fchmod(fd, info.st_mode & ~static_cast<mode_t>(0222));
  }
  bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE handle = RegisterKernelObject(
      std::make_shared<FileObject>(fd, std::move(*host), readable, writable, deleteOnClose));
  // Set last, after registration, so that a successful call leaves a definite value: a caller of
  // OPEN_ALWAYS learns from it whether the file was already there.
  bool reportExisting = existed && (creation == OPEN_ALWAYS || creation == CREATE_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* /*overlapped*/) {
  if (read != nullptr) {
    *read = 0;
  }
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return FALSE;
  }
  if (!object->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // Repeats short reads until count is met or the file ends. Asking for 100 bytes with 60 left
  // reads 60, then 0, and returns TRUE with 60 in read; at the end of the file the result is TRUE
  // with 0.
  while (total < count) {
    ssize_t got = ::read(object->fd, bytes + total, count - total);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return FailWithErrno();
    }
    if (got == 0) {
      break;
    }
    total += static_cast<DWORD>(got);
    if (read != nullptr) {
      *read = total;
    }
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* /*overlapped*/) {
  if (written != nullptr) {
    *written = 0;
  }
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return FALSE;
  }
  if (!object->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // One call is one point, however many host writes it takes, and a write refused for its handle
  // or access is not counted.
  PassFilePoint(FilePoint::kWrite, object->hostPath.native());
  if (InjectedWriteFailure(object->hostPath.native())) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (total < count) {
    ssize_t put = ::write(object->fd, bytes + total, count - total);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      // A write that makes no progress sets no errno, so one is supplied; it becomes
      // ERROR_DISK_FULL and the loop cannot spin.
      if (put == 0) {
        errno = ENOSPC;
      }
      return FailWithErrno();
    }
    total += static_cast<DWORD>(put);
    if (written != nullptr) {
      *written = total;
    }
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return INVALID_SET_FILE_POINTER;
  }
  // The low word goes through uint32_t so that its sign does not spread over the high word. High
  // -1 with distance -16 gives -16, while high 0 with the same distance gives 4294967280. Without
  // high, distance is a plain signed offset.
  int64_t move = high != nullptr
                     ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*high)) << 32) |
                                            static_cast<uint32_t>(distance))
                     : distance;
  int whence = method == FILE_BEGIN     ? SEEK_SET
               : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END     ? SEEK_END
                                        : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t position = ::lseek(object->fd, static_cast<off_t>(move), whence);
  if (position < 0) {
    // lseek answers EINVAL for a position before the start of the file; whence has already been
    // checked.
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (high != nullptr) {
    *high = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
  } else if (position > 0xFFFFFFFE) {
    // A 32-bit caller cannot express this position.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With high given, 0xFFFFFFFF can be a genuine low word, so the cleared last error is what tells
  // success from INVALID_SET_FILE_POINTER.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFF);
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
  std::shared_ptr<FileObject> object = FindFile(file);
  struct stat info {};
  if (object == nullptr || ::fstat(object->fd, &info) != 0) {
    if (object != nullptr) {
      FailWithErrno();
    }
    return INVALID_FILE_SIZE;
  }
  // A size of 5 GiB, 0x140000000, comes back as high 1 and low 0x40000000. Without high only the
  // low word is reported.
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (high != nullptr) {
    *high = static_cast<DWORD>(size >> 32);
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return FALSE;
  }
  // The current position becomes the size: the file is cut there, or grown with zero bytes when
  // the position lies past its end.
  off_t position = ::lseek(object->fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(object->fd, position) != 0) {
    return FailWithErrno();
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return FALSE;
  }
  // Passed before the skip is looked at, so traces and kill counts see the same points whether or
  // not syncs are skipped.
  PassFilePoint(FilePoint::kSync, object->hostPath.native());
  if (DurableSyncSkipped()) {
    return TRUE;
  }
  return ::fsync(object->fd) == 0 ? TRUE : FailWithErrno();
}

BOOL DeleteFileW(const WCHAR* path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::filesystem::path> host = HostPathOf(path);
  if (!host) {
    return FALSE;
  }
  struct stat info {};
  // lstat does not follow links, so a link to a folder is not taken for a folder and the link
  // itself is removed. If lstat fails, unlink reports the reason.
  if (::lstat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return ::unlink(host->c_str()) == 0 ? TRUE : FailWithErrno();
}

// Call this before the rename, while the old file is still at replacedPath; afterwards the bits
// found there would be the new file's own.
BOOL SetReplacementAccess(HANDLE file, const WCHAR* replacedPath) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr || replacedPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::filesystem::path> host = HostPathOf(replacedPath);
  if (!host) {
    return FALSE;
  }
  return GiveReplacementMode(object->fd, *host) ? TRUE : FailWithErrno();
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD /*reserved*/, DWORD /*countLow*/, DWORD /*countHigh*/,
                void* /*overlapped*/) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return FALSE;
  }
  // flock ties the lock to the open file, not the process, so two handles from separate
  // CreateFileW calls exclude each other even within one process.
  int operation = ((flags & LOCKFILE_EXCLUSIVE_LOCK) != 0 ? LOCK_EX : LOCK_SH) |
                  ((flags & LOCKFILE_FAIL_IMMEDIATELY) != 0 ? LOCK_NB : 0);
  int locked = 0;
  do {
    locked = ::flock(object->fd, operation);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // EWOULDBLOCK is handled here because ErrorFromErrno would turn it into ERROR_GEN_FAILURE.
    SetLastError(errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL UnlockFileEx(HANDLE file, DWORD /*reserved*/, DWORD /*countLow*/, DWORD /*countHigh*/,
                  void* /*overlapped*/) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (object == nullptr) {
    return FALSE;
  }
  return ::flock(object->fd, LOCK_UN) == 0 ? TRUE : FailWithErrno();
}

}  // namespace nubrio::platform
