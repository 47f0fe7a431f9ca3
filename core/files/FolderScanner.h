#pragma once

// A depth-first scan for files by extension that returns after each match
// and resumes on the next call.

#include <string>
#include <vector>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"
#include "platform/fs/FindFile.h"

namespace nubrio {

struct FolderScanState {
  FolderScanState() = default;
  FolderScanState(const FolderScanState&) = delete;
  FolderScanState& operator=(const FolderScanState&) = delete;
  // Closes the finds still open.
  ~FolderScanState();

  platform::WIN32_FIND_DATAW entry;
  std::vector<platform::HANDLE> finds;  // one per folder level
  std::vector<size_t> savedLengths;     // the path's length at each level
};

class FolderScanner {
 public:
  // With first set, starts at path; else goes on from the last match. On a
  // match path is the file found and the result false; true when finished.
  // Folders are entered when recursive, unless hidden or named in skip.
  [[nodiscard]] static bool Next(TextString& path, FolderScanState& state, const TextStringArray& skip,
                                 const TextStringArray& extensions, bool recursive, bool first);
};

// Appends every file below path whose extension is in the list.
void ScanFolder(TextStringArray& skip, const TextString& path, const TextStringArray& extensions,
                TextStringArray& found);

}  // namespace nubrio
