/*
 * Puts the built-in books that are missing into the books folder and makes the welcome book the
 * current one. SeedSampleBooks walks the table, has WriteSample store each absent book, and
 * changes the configuration only if the welcome book is there.
 */
#include "reader/app/SampleBooks.h"

#include <string>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/files/ApplicationPaths.h"
#include "core/files/DiskFile.h"
#include "core/files/FileQueries.h"
#include "core/files/OpenFlags.h"

namespace nubrio {

namespace {

template <std::size_t N>
constexpr std::span<const std::uint8_t> BytesOf(const char (&text)[N]) {
  // N counts the literal's terminating zero, which is no part of the book: "abc" has N 4 and gives
  // 3 bytes.
  return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text), N - 1);
}

#define NUBRIO_SAMPLE_BOOK(name, bytes) SampleBook{name, BytesOf(bytes)},
const SampleBook kSampleBooks[] = {
#include "reader/app/generated/SampleBooks.inc"
};
#undef NUBRIO_SAMPLE_BOOK

bool WriteSample(const std::u16string& path, std::span<const std::uint8_t> bytes) {
  // Written under another name and renamed when complete, since SeedSampleBooks would take a
  // half-written file at the final path for a finished book.
  std::u16string temporary = path + u".new";
  DiskFile file;
  if (!file.Open(temporary.c_str(), OpenFlag::kWrite | OpenFlag::kCreateAlways, OpenFlag::kAttributeDefault)) {
    return false;
  }
  bool written = file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size() && file.Flush();
  file.Close();
  TextString from(temporary.c_str());
  TextString to(path.c_str());
  if (!written || !RenameFile(from, to)) {
    (void)DeleteFileAtPath(from);
    return false;
  }
  return true;
}

}  // namespace

std::span<const SampleBook> GetSampleBooks() { return kSampleBooks; }

void SeedSampleBooks(GlobalConfigFile& configFile) {
  TextString folder;
  if (!GetBooksFolder(folder)) {
    return;
  }
  bool welcomeThere = false;
  for (const SampleBook& book : kSampleBooks) {
    std::u16string path = std::u16string(u"\\eBooks\\") + std::u16string(book.name);
    bool there = FileExists(TextString(path.c_str())) || WriteSample(path, book.bytes);
    welcomeThere = welcomeThere || (there && path == kWelcomeBookPath);
  }
  if (welcomeThere && configFile.SetCurrentBookUrl(kWelcomeBookPath) == StoreStatus::kDone) {
    (void)configFile.Flush();
  }
}

}  // namespace nubrio
