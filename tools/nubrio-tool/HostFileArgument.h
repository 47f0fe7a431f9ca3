#pragma once

#include <string>

namespace nubrio::tool {

// The device path of a host file named on the command line: the device
// root becomes the host's root, so every host file has a device path.
[[nodiscard]] std::u16string DevicePathOfHostFile(const std::string& hostPath);

}  // namespace nubrio::tool
