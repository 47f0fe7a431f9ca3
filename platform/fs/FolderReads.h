#pragma once

// How many times the file layer has read a folder's entries (a listing, or
// a search for a name in another letter case): what a scan of many files
// costs is mostly these reads, so tests hold the number of them to the
// number of folders.

#include <cstdint>

namespace nubrio::platform {

void CountFolderRead();
[[nodiscard]] std::uint64_t FolderReadsSoFar();

}  // namespace nubrio::platform
