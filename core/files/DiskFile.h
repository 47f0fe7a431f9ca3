#pragma once

// DiskFile: a plain file of the device, opened with the open flags of
// core/files/OpenFlags.h, with an optional transform applied to every byte read
// and written, and optional deletion when it is closed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace nubrio {

// Turns bytes as they go to and come from the file. Encode and Decode may
// work in place (source == destination).
class FileTransform {
 public:
  virtual ~FileTransform() = default;
  virtual void Encode(const uint8_t* source, uint8_t* destination, size_t n) = 0;
  virtual void Decode(const uint8_t* source, uint8_t* destination, size_t n) = 0;
};

class DiskFile {
 public:
  static constexpr uint32_t kSeekFailed = 0xFFFFFFFF;
  // Scratch for encoding writes lives on the stack up to this size.
  static constexpr size_t kStackScratch = 128;

  DiskFile() = default;
  DiskFile(const char16_t* path, uint32_t flags, uint32_t attributes);
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;
  ~DiskFile();

  // Adopts an open handle / gives it up (the file becomes closed, nothing
  // is deleted).
  void Attach(platform::HANDLE handle);
  [[nodiscard]] platform::HANDLE Detach();

  [[nodiscard]] bool Open(const char16_t* path, uint32_t flags, uint32_t attributes);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_handle != platform::INVALID_HANDLE_VALUE; }

  // The count read (decoded through the transform) or written.
  [[nodiscard]] uint32_t Read(void* buffer, uint32_t n);
  [[nodiscard]] uint32_t Write(const void* buffer, uint32_t n);
  // origin: 0 start, 1 current, 2 end. The new position, kSeekFailed on failure.
  uint32_t Seek(int32_t offset, uint32_t origin);
  // Moves to a position from the start, also past the 2 GB that Seek's
  // signed offset reaches; false on failure.
  [[nodiscard]] bool SeekTo(uint64_t position);
  [[nodiscard]] uint32_t GetSize() const;
  // Data reach the disk; false when that fails or the file is closed.
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool SetSize(uint32_t n);

  // Copies the whole file, through the transform's Encode when one is given,
  // to path. The copy is written beside path and renamed over it, so a
  // failure leaves whatever was at path untouched. flags give the creation
  // mode (create new refuses an existing path; open or truncate existing
  // need one).
  [[nodiscard]] bool CopyTo(const char16_t* path, uint32_t flags, FileTransform* transform);
  // A new empty file in the temporary folder, deleted when closed.
  [[nodiscard]] bool CreateTemp();
  // Moves n bytes inside the file from one offset to another; overlapping
  // ranges move intact.
  [[nodiscard]] bool MoveRange(uint32_t from, uint32_t to, uint32_t n, uint32_t bufferSize);

  // The folder part of a device path, with its trailing backslash ("\" for
  // a bare name).
  [[nodiscard]] static std::u16string FolderOf(const std::u16string& path);

  void SetTransform(std::unique_ptr<FileTransform> transform) { m_transform = std::move(transform); }
  [[nodiscard]] FileTransform* GetTransform() const { return m_transform.get(); }
  [[nodiscard]] const std::u16string& GetPath() const { return m_path; }
  [[nodiscard]] platform::HANDLE GetHandle() const { return m_handle; }

 private:
  [[nodiscard]] bool WriteAll(const void* buffer, uint32_t n);

  std::unique_ptr<FileTransform> m_transform;
  platform::HANDLE m_handle = platform::INVALID_HANDLE_VALUE;
  bool m_deleteOnClose = false;
  std::u16string m_path;
};

}  // namespace nubrio
