/*
 * Owns one file handle and passes its reads and writes through an optional transform that keeps
 * the byte count. Open and CreateTemp start a file, and Close ends it, deleting it if asked and
 * dropping the transform. CopyTo and MoveRange are built on Read, WriteAll and Seek, so they share
 * the file position and the transform with the caller.
 */
#include "core/files/DiskFile.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "core/files/OpenFlags.h"
#include "platform/fs/DirectoryApi.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"

namespace nubrio {

namespace {

using namespace platform;

constexpr uint32_t kCopyChunk = 4000;

}  // namespace

DiskFile::DiskFile(const char16_t* path, uint32_t flags, uint32_t attributes) {
  (void)Open(path, flags, attributes);
}

DiskFile::~DiskFile() { Close(); }

void DiskFile::Attach(HANDLE handle) {
  Close();
  m_handle = handle;
}

// Clears the delete flag and the path along with the handle, but the transform stays, unlike in
// Close.
HANDLE DiskFile::Detach() {
  HANDLE handle = m_handle;
  m_handle = INVALID_HANDLE_VALUE;
  m_deleteOnClose = false;
  m_path.clear();
  return handle;
}

bool DiskFile::Open(const char16_t* path, uint32_t flags, uint32_t attributes) {
  // Closing also drops the transform, so SetTransform has to come after Open.
  Close();
  if (path == nullptr) {
    return false;
  }
  DWORD access = ((flags & OpenFlag::kRead) != 0 ? GENERIC_READ : 0) |
                 ((flags & OpenFlag::kWrite) != 0 ? GENERIC_WRITE : 0);
  DWORD fileAttributes = ((flags & OpenFlag::kHidden) != 0 ? FILE_ATTRIBUTE_HIDDEN : 0) |
                         ((attributes & OpenFlag::kAttributeReadOnly) != 0 ? FILE_ATTRIBUTE_READONLY : 0);
  m_handle = CreateFileW(path, access, OpenFlag::ShareMode(flags), nullptr,
                         OpenFlag::CreationDisposition(flags), fileAttributes, nullptr);
  if (!IsOpen()) {
    return false;
  }
  // Set only once the open has succeeded, so a failed open never leads to a deletion.
  m_deleteOnClose = (flags & OpenFlag::kDeleteOnClose) != 0;
  m_path = path;
  return true;
}

void DiskFile::Close() {
  if (IsOpen()) {
    // The handle goes first, because an open handle can keep the file from being deleted.
    CloseHandle(m_handle);
    if (m_deleteOnClose) {
      DeleteFileW(m_path.c_str());
    }
  }
  m_handle = INVALID_HANDLE_VALUE;
  m_deleteOnClose = false;
  m_path.clear();
  m_transform.reset();
}

uint32_t DiskFile::Read(void* buffer, uint32_t n) {
  DWORD read = 0;
  if (!IsOpen() || !ReadFile(m_handle, buffer, n, &read, nullptr)) {
    return read;
  }
  if (m_transform != nullptr && read > 0) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    m_transform->Decode(bytes, bytes, read);
  }
  return read;
}

uint32_t DiskFile::Write(const void* buffer, uint32_t n) {
  if (!IsOpen()) {
    return 0;
  }
  // The caller's buffer is const, so encoding goes to a scratch copy: on the stack up to 128
  // bytes, on the heap above that. If that memory is refused, nothing is written and 0 is
  // returned.
  const void* source = buffer;
  uint8_t stackScratch[kStackScratch];
  std::unique_ptr<uint8_t[]> heapScratch;
  if (m_transform != nullptr && n > 0) {
    uint8_t* scratch = stackScratch;
    if (n > kStackScratch) {
      heapScratch.reset(new (std::nothrow) uint8_t[n]);
      if (heapScratch == nullptr) {
        return 0;
      }
      scratch = heapScratch.get();
    }
    m_transform->Encode(static_cast<const uint8_t*>(buffer), scratch, n);
    source = scratch;
  }
  DWORD written = 0;
  WriteFile(m_handle, source, n, &written, nullptr);
  return written;
}

bool DiskFile::WriteAll(const void* buffer, uint32_t n) { return Write(buffer, n) == n; }

uint32_t DiskFile::Seek(int32_t offset, uint32_t origin) {
  if (!IsOpen()) {
    return kSeekFailed;
  }
  return SetFilePointer(m_handle, offset, nullptr, origin);
}

bool DiskFile::SeekTo(uint64_t position) {
  if (!IsOpen() || position > uint64_t{INT64_MAX}) {
    return false;
  }
  // SetFilePointer takes the position in two halves and returns the new high half through the same
  // variable, so both are compared afterwards. Position 0x180000000 goes in as high 1 and low
  // 0x80000000.
  LONG high = static_cast<LONG>(position >> 32);
  DWORD low = SetFilePointer(m_handle, static_cast<LONG>(position & 0xFFFFFFFF), &high, FILE_BEGIN);
  return low == (position & 0xFFFFFFFF) && static_cast<uint32_t>(high) == (position >> 32);
}

uint32_t DiskFile::GetSize() const { return IsOpen() ? GetFileSize(m_handle, nullptr) : 0; }

bool DiskFile::Flush() { return IsOpen() && FlushFileBuffers(m_handle); }

bool DiskFile::SetSize(uint32_t n) {
  if (!IsOpen()) {
    return false;
  }
  // SetEndOfFile cuts or extends the file at the current position, so the pointer moves to n and
  // then back. A position beyond the new end is pulled in: at 500 with n = 200 it becomes 200.
  uint32_t position = Seek(0, FILE_CURRENT);
  if (position == kSeekFailed || !SeekTo(n)) {
    return false;
  }
  bool set = SetEndOfFile(m_handle);
  (void)SeekTo(std::min(position, n));
  return set;
}

bool DiskFile::CopyTo(const char16_t* path, uint32_t flags, FileTransform* transform) {
  if (!IsOpen() || path == nullptr) {
    return false;
  }
  // The creation mode is checked against path here, since the file actually opened below is a
  // temporary one.
  bool targetExists = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  DWORD creation = OpenFlag::CreationDisposition(flags);
  if ((creation == CREATE_NEW && targetExists) ||
      ((creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) && !targetExists)) {
    return false;
  }
  WCHAR part[MAX_PATH];
  // With 0 as its number GetTempFileNameW also creates the file. It lies in the target's own
  // folder, so the final move is a rename within one volume.
  if (GetTempFileNameW(FolderOf(path).c_str(), u"~cp", 0, part) == 0) {
    return false;
  }
  DiskFile target;
  bool copied = target.Open(part, OpenFlag::kWrite | OpenFlag::kCreateAlways, OpenFlag::kAttributeDefault);
  std::vector<uint8_t> chunk(kCopyChunk);
  uint32_t position = Seek(0, FILE_CURRENT);
  copied = copied && Seek(0, FILE_BEGIN) == 0;
  // A short read ends the loop: 9000 bytes go as 4000, 4000 and 1000, while 8000 need a third pass
  // that reads and writes 0 bytes.
  for (uint32_t got = kCopyChunk; copied && got == kCopyChunk;) {
    got = Read(chunk.data(), kCopyChunk);
    if (transform != nullptr && got > 0) {
      transform->Encode(chunk.data(), chunk.data(), got);
    }
    copied = target.WriteAll(chunk.data(), got);
  }
  // The data must reach the disk before the rename makes them visible under the final name.
  copied = copied && target.Flush();
  target.Close();
  Seek(static_cast<int32_t>(position), FILE_BEGIN);
  if (!copied || !MoveFileExW(part, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(part);
    return false;
  }
  return true;
}

std::u16string DiskFile::FolderOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string(u"\\") : path.substr(0, slash + 1);
}

bool DiskFile::CreateTemp() {
  WCHAR folder[MAX_PATH];
  WCHAR name[MAX_PATH];
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, u"vpr", 0, name) == 0) {
    return false;
  }
  return Open(name, OpenFlag::kRead | OpenFlag::kWrite | OpenFlag::kCreateAlways | OpenFlag::kDeleteOnClose,
              OpenFlag::kAttributeDefault);
}

bool DiskFile::MoveRange(uint32_t from, uint32_t to, uint32_t n, uint32_t bufferSize) {
  if (!IsOpen() || bufferSize == 0) {
    return false;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
  // When memory is short, a quarter of the size is tried once, at least 1 byte; the move then only
  // takes more steps.
  if (buffer == nullptr) {
    bufferSize = std::max<uint32_t>(bufferSize / 4, 1);
    buffer.reset(new (std::nothrow) uint8_t[bufferSize]);
    if (buffer == nullptr) {
      return false;
    }
  }
  // Front to back when moving down, back to front when moving up, so that
  // no byte is overwritten before it is read.
  bool forward = from >= to;
  for (uint32_t done = 0; done < n;) {
    uint32_t step = std::min(bufferSize, n - done);
    // Moving up, blocks are taken from the tail: 100 bytes with a 40-byte buffer move at offsets
    // 60, 20 and 0, the last block being 20 bytes long. A failure midway leaves the blocks already
    // moved in their new place.
    uint64_t offset = forward ? done : n - done - step;
    if (Seek(static_cast<int32_t>(from + offset), FILE_BEGIN) != from + offset ||
        Read(buffer.get(), step) != step ||
        Seek(static_cast<int32_t>(to + offset), FILE_BEGIN) != to + offset || !WriteAll(buffer.get(), step)) {
      return false;
    }
    done += step;
  }
  return true;
}

}  // namespace nubrio
