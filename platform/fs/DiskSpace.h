#pragma once

// Free and total space of the storage that holds a device folder: the host
// file system's figures for the folder the path resolves to (the device
// root, a storage card's folder).

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

struct ULARGE_INTEGER {
  std::uint64_t QuadPart = 0;
};

// Each result may be null. The free bytes available to the caller, the
// total bytes and the free bytes of the whole file system, summed in 64
// bits. FALSE (with the last error) for a path that does not resolve or a
// file system that cannot be asked.
BOOL GetDiskFreeSpaceExW(const WCHAR* directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);

}  // namespace nubrio::platform
