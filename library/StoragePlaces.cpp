/*
 * Builds the list of places that hold books and finds which one a path belongs to. Index 0 is main
 * memory, and FindPlaceOf relies on that order.
 */
#include "library/StoragePlaces.h"

#include "core/files/FileQueries.h"
#include "core/text/TextStringArray.h"
#include "library/LibraryText.h"

namespace nubrio {

void BuildStorageList(std::vector<StoragePlace>& places) {
  places.clear();
  std::u16string mainName = LoadLibraryString(kMainMemoryNameId);
  places.push_back({u"\\", mainName.empty() ? u"Main Memory" : mainName, StorageKind::kMainMemory, false});
  TextStringArray cards;
  // If the cards can't be listed, main memory alone remains.
  if (!EnumerateStorageCards(cards)) {
    return;
  }
  for (size_t i = 0; i < cards.GetCount(); ++i) {
    std::u16string path = ToUtf16(cards.Get(i));
    // Must be taken before path is moved from on the next line.
    std::u16string name = !path.empty() && path[0] == u'\\' ? path.substr(1) : path;
    places.push_back({std::move(path), std::move(name), StorageKind::kStorageCard, false});
  }
}

bool PlaceContains(const StoragePlace& place, std::u16string_view path) {
  std::u16string_view folder = place.path;
  while (!folder.empty() && folder.back() == u'\\') {
    // The root shrinks to an empty folder, so a path need only start with a backslash and have any
    // length above 0.
    folder.remove_suffix(1);
  }
  // The separator test keeps "\Card" from claiming "\Card2\a"; the folder itself isn't inside
  // either.
  return path.size() > folder.size() && path[folder.size()] == u'\\' &&
         StartsWithIgnoringAsciiCase(path, folder);
}

uint32_t FindPlaceOf(const std::vector<StoragePlace>& places, std::u16string_view path) {
  // Cards come first because the root would claim their paths too.
  for (size_t i = 1; i < places.size(); ++i) {
    if (PlaceContains(places[i], path)) {
      return static_cast<uint32_t>(i);
    }
  }
  return !places.empty() && PlaceContains(places[0], path) ? 0 : kNoPlace;
}

}  // namespace nubrio
