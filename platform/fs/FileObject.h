#pragma once

#include <filesystem>

#include "platform/KernelObject.h"

namespace nubrio::platform {

// An open host file behind a HANDLE.
struct FileObject final : KernelObject {
  FileObject(int descriptor, std::filesystem::path path, bool readable, bool writable, bool deleteOnClose)
      : fd(descriptor),
        hostPath(std::move(path)),
        canRead(readable),
        canWrite(writable),
        deleteWhenClosed(deleteOnClose) {}
  ~FileObject() override;

  int fd;
  std::filesystem::path hostPath;
  bool canRead;
  bool canWrite;
  bool deleteWhenClosed;
};

// The layer's error code for a host errno value.
[[nodiscard]] DWORD ErrorFromErrno(int error);

// Sets the last error from errno and answers FALSE, for the failure paths.
BOOL FailWithErrno();

}  // namespace nubrio::platform
