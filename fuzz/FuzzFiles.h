#pragma once

// Where a fuzz target keeps the files it makes: a folder of its own on a
// memory file system (/dev/shm, else the temporary folder), made on first
// use, set as the device root and removed when the process ends. Nothing a
// fuzz target writes has to survive a crash, so the file layer skips its
// durable syncs too: with a sync per input the disk set the pace, and
// targets run side by side waited on it in turn.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/FuzzCheck.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/FaultPoints.h"

namespace nubrio::fuzz {

inline std::filesystem::path MemoryTempFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : temp;
}

// The folder; name tells the folders of the targets apart.
inline const std::filesystem::path& FuzzFolder(const char* name);

inline void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolder(""), ignored);
}

inline const std::filesystem::path& FuzzFolder(const char* name) {
  // Never destroyed: the clean-up at exit runs after static destructors
  // registered later than it.
  static const std::filesystem::path* folder = [name] {
    std::string pattern = (MemoryTempFolder() / (std::string("nubrio-fuzz-") + name + "-XXXXXX")).string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    platform::SetDeviceRoot(pattern);
    platform::SkipDurableSync(true);
    Check(std::atexit(&RemoveFuzzFolder) == 0);
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

// Writes a whole file with plain system calls: a stream's buffer (a fresh
// allocation per open, filled and traced by the sanitizer) costs more than
// the write itself at thousands of inputs a second. False when the file
// could not be made or written whole.
[[nodiscard]] inline bool WriteWholeFile(const std::filesystem::path& path, const std::uint8_t* data,
                                         std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd, data + done, size - done);
    if (written <= 0) {
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  return ::close(fd) == 0 && done == size;
}

}  // namespace nubrio::fuzz
