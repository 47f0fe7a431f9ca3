#pragma once

// The folders one library update looks at, each listed once: whether a
// file is there, its write time and size come from its folder's listing
// instead of resolving its path and opening it, which on a library of
// thousands of books (most without a side file, so that each miss would
// search its folder for the name in another letter case) is where an
// update spent its time. A listing is as old as the update that made it:
// drop the object when the update ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nubrio {

struct ListedEntry {
  std::u16string name;
  bool folder = false;
  bool hidden = false;
  // Seconds since 1970, as the file's write time reads.
  std::uint32_t writeTime = 0;
  std::uint32_t creationTime = 0;
  std::uint64_t size = 0;
};

class FolderListings {
 public:
  // The entries of a folder in name order; empty when it cannot be listed.
  [[nodiscard]] const std::vector<ListedEntry>& List(std::u16string_view folder);
  // The entry a path names, its last component matched as a path resolves
  // (the exact name, else the first in name order that differs only in
  // letter case); null when there is none.
  [[nodiscard]] const ListedEntry* Find(std::u16string_view path);
  // A file (not a folder) at path.
  [[nodiscard]] bool FileExists(std::u16string_view path);
  // 0 when there is no file.
  [[nodiscard]] std::uint32_t WriteTime(std::u16string_view path);
  [[nodiscard]] std::uint32_t CreationTime(std::u16string_view path);
  // False when there is no file.
  [[nodiscard]] bool FileSize(std::u16string_view path, std::uint64_t& size);
  // How many folders were listed.
  [[nodiscard]] std::size_t GetListedCount() const { return m_folders.size(); }

 private:
  struct Listing {
    std::vector<ListedEntry> entries;
    // Entry indexes by name, and by name with letter case folded (the
    // first in name order).
    std::unordered_map<std::u16string, std::size_t> exact;
    std::unordered_map<std::u16string, std::size_t> folded;
  };

  [[nodiscard]] const Listing& Get(std::u16string_view folder);
  // The entry a path names when it is a file, not a folder.
  [[nodiscard]] const ListedEntry* FindFile(std::u16string_view path);

  std::unordered_map<std::u16string, Listing> m_folders;
};

}  // namespace nubrio
