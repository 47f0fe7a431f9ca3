/*
 * Gives a file's bytes as a memory view, over the whole file or a window of it. MapWindow does the
 * work behind Open, SetSize and Reopen: it drops the current window, then either reads a small
 * read-only one into a buffer or maps it. Offset and requested length are remembered, so SetSize
 * can set up the same window again after the length changes. Pointers taken from the view end with
 * each remap, resize or close.
 */
#include "core/files/MappedFile.h"

#include <algorithm>

#include "core/files/OpenFlags.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileMapping.h"

namespace nubrio {

using namespace platform;

namespace {

// Read-only windows up to this size are copied rather than mapped.
constexpr uint64_t kCopiedWindowLimit = 64 * 1024;

}  // namespace

bool MappedFile::Open(const char16_t* path, uint32_t flags, uint32_t attributes) {
  Close();
  if (path == nullptr) {
    return false;
  }
  m_writable = (flags & OpenFlag::kWrite) != 0;
  DWORD access = GENERIC_READ | (m_writable ? GENERIC_WRITE : 0);
  DWORD fileAttributes = (attributes & OpenFlag::kAttributeReadOnly) != 0 ? FILE_ATTRIBUTE_READONLY : 0;
  m_file = CreateFileForMappingW(path, access, OpenFlag::ShareMode(flags), nullptr,
                                 OpenFlag::CreationDisposition(flags), fileAttributes, nullptr);
  if (!IsOpen()) {
    return false;
  }
  m_flags = flags;
  m_attributes = attributes;
  // Set only once the file is open, so an open that fails does not delete a file at that path.
  m_deleteOnClose = (flags & OpenFlag::kDeleteOnClose) != 0;
  m_path = path;
  if (!MapWindow(0, kToEnd)) {
    Close();
    return false;
  }
  return true;
}

void MappedFile::Unmap() {
  // A copied window's view points into m_copy, so it must not reach UnmapViewOfFile.
  if (m_copy != nullptr) {
    m_copy.reset();
  } else if (m_view != nullptr) {
    UnmapViewOfFile(m_view);
  }
  if (m_mapping != nullptr) {
    CloseHandle(m_mapping);
  }
  m_view = nullptr;
  m_mapping = nullptr;
  m_mappedLength = 0;
}

void MappedFile::Close() {
  Unmap();
  if (IsOpen()) {
    CloseHandle(m_file);
    if (m_deleteOnClose) {
      DeleteFileW(m_path.c_str());
    }
  }
  m_file = INVALID_HANDLE_VALUE;
  m_deleteOnClose = false;
  m_path.clear();
}

bool MappedFile::MapWindow(uint64_t offset, uint64_t length) {
  Unmap();
  m_viewOffset = offset;
  m_requestedLength = length;
  DWORD high = 0;
  DWORD low = GetFileSize(m_file, &high);
  uint64_t fileSize = (static_cast<uint64_t>(high) << 32) | low;
  // 0xFFFFFFFF is also a valid low half of a size, so only the last error tells failure.
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
    return false;
  }
  if (offset >= fileSize) {
    // An empty file, or a window past its end, opens with no view.
    return fileSize == 0 || offset == fileSize;
  }
  uint64_t available = fileSize - offset;
  // At offset 40 of a 100-byte file, a length of 100 and kToEnd both give 60.
  uint64_t mapped = length == kToEnd ? available : std::min(length, available);
  if (mapped == 0) {
    return true;
  }
  if (!m_writable && mapped <= kCopiedWindowLimit) {
    return CopyWindow(offset, mapped);
  }
  m_mapping = CreateFileMappingW(m_file, nullptr, m_writable ? PAGE_READWRITE : PAGE_READONLY, 0, 0, nullptr);
  if (m_mapping == nullptr) {
    return false;
  }
  // On Windows the offset must be a multiple of the allocation granularity, or mapping fails;
  // copied windows have no such rule.
  m_view = static_cast<uint8_t*>(
      MapViewOfFile(m_mapping, m_writable ? FILE_MAP_WRITE | FILE_MAP_READ : FILE_MAP_READ,
                    static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset & 0xFFFFFFFF),
                    static_cast<size_t>(mapped)));
  if (m_view == nullptr) {
    Unmap();
    return false;
  }
  m_mappedLength = mapped;
  return true;
}

bool MappedFile::CopyWindow(uint64_t offset, uint64_t length) {
  LONG high = static_cast<LONG>(offset >> 32);
  // Cleared because a valid position can also have 0xFFFFFFFF as its low half; a stale error would
  // then look like a failed seek.
  SetLastError(ERROR_SUCCESS);
  if (SetFilePointer(m_file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS) {
    return false;
  }
  m_copy = std::make_unique<uint8_t[]>(length);
  uint64_t done = 0;
  while (done < length) {
    DWORD read = 0;
    if (!ReadFile(m_file, m_copy.get() + done, static_cast<DWORD>(length - done), &read, nullptr) || read == 0) {
      // The file shrank under us: the window is what could be read.
      break;
    }
    done += read;
  }
  if (done == 0) {
    m_copy.reset();
    return false;
  }
  m_view = m_copy.get();
  m_mappedLength = done;
  return true;
}

void MappedFile::GetWindow(uint64_t* offset, uint64_t* length) const {
  if (offset != nullptr) {
    *offset = m_viewOffset;
  }
  if (length != nullptr) {
    *length = m_mappedLength;
  }
}

MappedFile::ResizeResult MappedFile::SetSize(uint32_t newSize, bool* moved) {
  const uint8_t* before = m_view;
  // Windows refuses to shorten a file that is still mapped, so the view goes first. The old
  // pointer is only compared afterwards, not read through.
  Unmap();
  bool endMoved = SetFilePointer(m_file, static_cast<LONG>(newSize), nullptr, FILE_BEGIN) == newSize &&
                  SetEndOfFile(m_file);
  if (!MapWindow(m_viewOffset, m_requestedLength)) {
    Close();
    return ResizeResult::kRemapFailed;
  }
  if (moved != nullptr) {
    *moved = m_view != before;
  }
  return endMoved ? ResizeResult::kDone : ResizeResult::kEndNotMoved;
}

bool MappedFile::Reopen() {
  // Copied because Open starts with Close, which clears m_path, and then maps the whole file,
  // which overwrites the remembered window.
  std::u16string path = m_path;
  uint32_t flags = m_flags;
  uint64_t offset = m_viewOffset;
  uint64_t length = m_requestedLength;
  // The file is open again as it was: creation modes that truncate apply
  // only to the first opening.
  flags = (flags & ~OpenFlag::kCreationMask) | OpenFlag::kOpenExisting;
  // Keeps the Close inside Open from deleting the file; Open sets it again from flags.
  m_deleteOnClose = false;
  if (!Open(path.c_str(), flags, m_attributes)) {
    return false;
  }
  return MapWindow(offset, length);
}

}  // namespace nubrio
