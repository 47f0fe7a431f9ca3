#pragma once

// Files named on the command line. By default they are host files, and the
// device root becomes the host's root so that every host file has a device
// path. Under "--root DIR" they are device paths as the reader sees them:
// DIR is the device root ("\"), the storage cards come from NUBRIO_CARDS,
// and no argument reaches a host file outside them.

#include <filesystem>
#include <optional>
#include <string>

namespace nubrio::tool {

// Host files (no folder: the device root moves to "/" when one is named)
// or device paths under the given device root.
void SetArgumentRoot(const std::optional<std::filesystem::path>& deviceRoot);
[[nodiscard]] bool ArgumentsAreDevicePaths();

// The device path of a file named on the command line.
[[nodiscard]] std::u16string DevicePathOfHostFile(const std::string& argument);
// The host file a file argument names; empty when it names none.
[[nodiscard]] std::filesystem::path HostPathOfArgument(const std::string& argument);

}  // namespace nubrio::tool
