#pragma once

// What the memory dialog shows: one row per storage place with its free
// and total space, the free space of all places together, and the space
// and number of the library's books.

#include <cstdint>
#include <string>
#include <vector>

namespace nubrio {

class LibraryModel;

struct MemoryPlaceRow {
  std::u16string name;
  bool storageCard = false;
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
};

struct MemoryInfo {
  std::vector<MemoryPlaceRow> places;
  std::uint64_t freeBytes = 0;
  std::uint64_t bookBytes = 0;
  std::uint64_t bookCount = 0;

  // The places' figures as the platform reports them for their folders;
  // the books are the items of type codes 0 to 767.
  [[nodiscard]] static MemoryInfo Gather(const LibraryModel& model);

  // "Total free space on the device : 1.5 MB".
  [[nodiscard]] std::u16string FreeSpaceLine() const;
  // "Total space used by eBooks : 20 KB (2 eBooks)".
  [[nodiscard]] std::u16string BookSpaceLine() const;
  // "(1 eBook)", "(2 eBooks)".
  [[nodiscard]] static std::u16string CountText(std::uint64_t count);
};

// The byte-size formatter's text of a size.
[[nodiscard]] std::u16string ByteSizeText(std::uint64_t bytes);

}  // namespace nubrio
