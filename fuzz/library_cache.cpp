// Any bytes as the library cache: it is rejected whole, or it opens and
// every item reads back with texts inside the file and the present flag
// cleared; items read back are written again and read back equal.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "library/LibraryCache.h"
#include "platform/fs/DevicePath.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(fuzz::FuzzFolder("library_cache"));
  std::filesystem::path folder = platform::GetDeviceRoot();
  {
    std::ofstream out(folder / "in.vrp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::unique_ptr<LibraryItem>> items;
  {
    LibraryCache cache;
    if (cache.OpenCache(u"\\in.vrp") != CacheOpenResult::kOpened) {
      return 0;
    }
    Check(uint64_t{cache.GetItemCount()} * 4 <= size);
    for (uint32_t i = 0; i < cache.GetItemCount(); ++i) {
      std::unique_ptr<LibraryItem> item = cache.ReadItem(i);
      if (item != nullptr) {
        Check(!item->present);
        Check(item->path.size() * 2 <= size && item->title.size() * 2 <= size);
        items.push_back(std::move(item));
      }
    }
    Check(cache.ReadItem(cache.GetItemCount()) == nullptr);
  }
  std::vector<const LibraryItem*> pointers;
  for (const std::unique_ptr<LibraryItem>& item : items) {
    if (item->typeCode <= LibraryCache::kHighestCachedType) {
      pointers.push_back(item.get());
    }
  }
  Check(LibraryCache::Write(u"\\out.vrp", pointers));
  LibraryCache again;
  Check(again.OpenCache(u"\\out.vrp") == CacheOpenResult::kOpened);
  Check(again.GetItemCount() == pointers.size());
  for (uint32_t i = 0; i < again.GetItemCount(); ++i) {
    std::unique_ptr<LibraryItem> item = again.ReadItem(i);
    Check(item != nullptr && item->path == pointers[i]->path && item->title == pointers[i]->title &&
          item->categories == pointers[i]->categories && item->identity == pointers[i]->identity);
  }
  return 0;
}
