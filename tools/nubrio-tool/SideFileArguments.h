#pragma once

// What the side-file commands share: numbers given in decimal or as 0x
// hexadecimal, UTF-8 texts as UTF-16 units, and host paths for the device
// paths that the side files report.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/TextString.h"

namespace nubrio::tool {

[[nodiscard]] bool ParseToolNumber(std::string_view word, uint32_t& value);
[[nodiscard]] std::u16string UnitsFromUtf8(std::string_view utf8);
// The file a device path names, beside the host file given on the command
// line; under --root, the device path itself.
[[nodiscard]] std::string HostPathBeside(const std::string& hostFile, const TextString& devicePath);

}  // namespace nubrio::tool
