/*
 * Maps files into memory in two stages: a mapping object fixes the file, size and write
 * permission, and views of parts of it are then made with mmap. The views live in one locked table
 * keyed by the address given to the caller, because unmapping receives nothing but that address. A
 * view does not depend on the handles once made; it lasts until UnmapViewOfFile.
 */
#include "platform/fs/FileMapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/fs/FileObject.h"

namespace nubrio::platform {

namespace {

struct MappingObject final : KernelObject {
  MappingObject(std::shared_ptr<FileObject> mappedFile, uint64_t mappedSize, bool isWritable)
      : file(std::move(mappedFile)), size(mappedSize), writable(isWritable) {}
  // Keeps the descriptor open for later views even after the caller has closed the file handle.
  std::shared_ptr<FileObject> file;
  uint64_t size;
  bool writable;
};

// What munmap needs: the page-aligned start and the full length, which can differ from the address
// and size the caller knows.
struct MappedView {
  void* base;
  size_t length;
};

struct ViewTable {
  std::mutex lock;
  std::map<const void*, MappedView> views;  // by the address handed out
};

ViewTable& Views() {
  // Never deleted, so the table still works while other static objects are being destroyed at
  // exit.
  static ViewTable* table = new ViewTable;
  return *table;
}

}  // namespace

HANDLE CreateFileForMappingW(const WCHAR* path, DWORD access, DWORD shareMode, void* security, DWORD creation,
                             DWORD flagsAndAttributes, HANDLE templateFile) {
  return CreateFileW(path, access, shareMode, security, creation, flagsAndAttributes, templateFile);
}

HANDLE CreateFileMappingW(HANDLE file, void* /*security*/, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, const WCHAR* /*name*/) {
  std::shared_ptr<FileObject> object = FindKernelObjectAs<FileObject>(file);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool writable = protect == PAGE_READWRITE;
  // Reading is required even for a writable mapping, since mmap refuses a descriptor that was
  // opened for writing only.
  if ((writable && !object->canWrite) || !object->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(object->fd, &info) != 0) {
    FailWithErrno();
    return nullptr;
  }
  uint64_t fileSize = static_cast<uint64_t>(info.st_size);
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  // Zero asks for the file's present size; an empty file then leaves nothing to map and is
  // refused.
  if (size == 0) {
    size = fileSize;
  }
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  // Touching pages beyond the end of a file raises SIGBUS, so the file is grown to the mapping's
  // size first, which only a writable mapping may do.
  if (size > fileSize) {
    if (!writable) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (::ftruncate(object->fd, static_cast<off_t>(size)) != 0) {
      FailWithErrno();
      return nullptr;
    }
  }
  return RegisterKernelObject(std::make_shared<MappingObject>(std::move(object), size, writable));
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  std::shared_ptr<MappingObject> object = FindKernelObjectAs<MappingObject>(mapping);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool write = (access & FILE_MAP_WRITE) != 0;
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  // The offset is tested before the subtraction, which therefore cannot wrap, and comparing with
  // the remainder avoids overflow in offset + bytes.
  if ((write && !object->writable) || offset >= object->size || bytes > object->size - offset) {
    SetLastError(write && !object->writable ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes == 0) {
    bytes = static_cast<size_t>(object->size - offset);
  }
  uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // mmap takes only page-aligned offsets. With 4096-byte pages, offset 5000 and 100 bytes, start
  // is 4096, length is 904 + 100 = 1004, and the caller gets base + 904.
  uint64_t start = offset - offset % page;
  size_t length = static_cast<size_t>(offset - start) + bytes;
  void* base = ::mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                      object->file->fd, static_cast<off_t>(start));
  if (base == MAP_FAILED) {
    FailWithErrno();
    return nullptr;
  }
  void* view = static_cast<char*>(base) + (offset - start);
  ViewTable& table = Views();
  std::lock_guard guard(table.lock);
  table.views[view] = {base, length};
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  MappedView mapped{};
  {
    ViewTable& table = Views();
    std::lock_guard guard(table.lock);
    // Only the exact address MapViewOfFile returned is found; an address inside a view, or one
    // already unmapped, fails.
    auto found = table.views.find(view);
    if (found == table.views.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    mapped = found->second;
    // Erased before munmap: once the memory is released, another thread's mmap may receive the
    // same address, and a late erase would remove its new entry.
    table.views.erase(found);
  }
  return ::munmap(mapped.base, mapped.length) == 0 ? TRUE : FailWithErrno();
}

}  // namespace nubrio::platform
