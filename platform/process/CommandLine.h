#pragma once

// The program's command line as the device gives it: the arguments joined
// by one blank. The program hands its host arguments over first, and each
// becomes what the device would have been given: a host file under the
// device root or a storage card becomes its device path; a host file
// elsewhere gets its folder mounted as the next storage card (remembered
// in the registry, so later starts see the same card) and becomes its path
// there; switches ("/quit", "/restart"), URLs and device paths pass
// unchanged.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

void SetCommandLineArguments(const std::vector<std::string>& arguments);
// The line set last; empty when none was. The text lives until the next
// call of SetCommandLineArguments.
[[nodiscard]] const WCHAR* GetCommandLineW();

// Adds the storage cards that earlier command lines mounted to those of
// $NUBRIO_CARDS; the device root must be set first.
void RestoreMountedStorageCards();

// The device path of a host file, mounting its folder as a new card when it
// lies outside the root and the cards; empty when the path cannot name a
// device file.
[[nodiscard]] std::u16string DevicePathOfHostFile(const std::filesystem::path& file);

}  // namespace nubrio::platform
