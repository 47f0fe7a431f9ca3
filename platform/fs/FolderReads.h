#pragma once

// How many times the file layer has read a folder's entries (a listing, or
// a search for a name in another letter case): what a scan of many files
// costs is mostly these reads, so tests hold the number of them to the
// number of folders.
//
// The entries are read straight from the folder into a buffer on the stack:
// a look for a name in another letter case happens for every name that is
// not there as spelled, and a directory stream's own buffer (a fresh 32 KB
// allocation per folder opened) cost more than the whole read of a small
// folder.

#include <dirent.h>

#include <cstdint>
#include <string_view>

namespace nubrio::platform {

void CountFolderRead();
[[nodiscard]] std::uint64_t FolderReadsSoFar();

struct FolderEntryBuffer {
  alignas(dirent64) char bytes[16384];
};

// Reads the next batch of entries of the open folder; the batch's length in
// bytes, 0 at the end, negative on an error.
[[nodiscard]] long ReadFolderEntries(int folder, FolderEntryBuffer& buffer);

// Calls visit(name, type) for each entry of the open folder but "." and
// "..", type being the entry's kind as the folder gives it (DT_UNKNOWN when
// the file system does not say). Counts one folder read. False when the
// folder could not be read to its end (what was read was visited).
template <typename Visit>
bool ForEachFolderEntry(int folder, Visit&& visit) {
  CountFolderRead();
  FolderEntryBuffer buffer;
  for (;;) {
    const long length = ReadFolderEntries(folder, buffer);
    if (length <= 0) {
      return length == 0;
    }
    for (long at = 0; at < length;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.bytes + at);
      if (entry->d_reclen == 0) {
        return false;
      }
      const std::string_view name(entry->d_name);
      if (name != "." && name != "..") {
        visit(name, entry->d_type);
      }
      at += entry->d_reclen;
    }
  }
}

}  // namespace nubrio::platform
