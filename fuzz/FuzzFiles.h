#pragma once

// Where a fuzz target keeps the files it makes: a folder of its own on a
// memory file system (/dev/shm, else the temporary folder), made on first
// use, set as the device root and removed when the process ends. Nothing a
// fuzz target writes has to survive a crash, so the file layer skips its
// durable syncs too: with a sync per input the disk set the pace, and
// targets run side by side waited on it in turn.

#include <unistd.h>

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

}  // namespace nubrio::fuzz
