#pragma once

// Who may read a file that replaces another. A save writes a new file
// beside the old one and renames it over it: the new file takes the old
// one's permission bits, so a file the user made private stays private.
// A file that replaces nothing holds the user's notes or settings: only its
// owner may read and write it.

#include <sys/types.h>

#include <filesystem>

namespace nubrio::platform {

inline constexpr mode_t kPrivateFileMode = 0600;

// The permission bits of the regular file at replaced, or kPrivateFileMode
// when there is none.
[[nodiscard]] mode_t ReplacementMode(const std::filesystem::path& replaced);
// Gives the open file those bits; false when the host refuses.
[[nodiscard]] bool GiveReplacementMode(int fd, const std::filesystem::path& replaced);

}  // namespace nubrio::platform
