/*
 * Keeps the library's items up to date from three sources: the cache, scans of the storage places
 * and books being opened. Update loads the cache once, then scans the places not marked as
 * scanned; new items pass through AddItem, which files them by path. m_items owns the items, while
 * the buckets and m_dictionaries hold plain pointers to them, so they must change together.
 * folderIndex is a position in m_places and is renumbered with it. m_itemsChanged and
 * m_openedUnwritten record what the cache file lacks until WriteCache succeeds.
 */
#include "library/LibraryModel.h"

#include <algorithm>

#include "book/sidefile/AnnotationFileNames.h"
#include "book/sidefile/GlobalConfigFile.h"
#include "core/files/FileQueries.h"
#include "library/FolderListings.h"
#include "library/LibraryCache.h"
#include "library/LibraryListener.h"
#include "library/LibraryText.h"

namespace nubrio {

namespace {

// Lends the listings of one cache load or scan for as long as it runs.
class ListingsInUse {
 public:
  // The slot goes back to null rather than to an earlier value, so two uses must not nest: in
  // Update, LoadCache's ends before ScanPlace's begins.
  ListingsInUse(FolderListings*& slot, FolderListings& listings) : m_slot(slot) { m_slot = &listings; }
  ~ListingsInUse() { m_slot = nullptr; }
  ListingsInUse(const ListingsInUse&) = delete;
  ListingsInUse& operator=(const ListingsInUse&) = delete;

 private:
  FolderListings*& m_slot;
};

}  // namespace

LibraryModel::LibraryModel(GlobalConfigFile* configuration, std::u16string cachePath)
    : m_configuration(configuration), m_cachePath(std::move(cachePath)) {}

// Before the cache was looked at, the model may hold just a few opened books, and writing those
// would replace a file that may list many more. WriteOpenedBooks loads it first for that reason.
LibraryModel::~LibraryModel() {
  if (m_itemsChanged && m_cacheState != CacheLoadState::kNotLoaded) {
    (void)WriteCache();
  }
}

void LibraryModel::WriteOpenedBooks() {
  if (m_openedUnwritten.empty()) {
    return;
  }
  if (m_cacheState == CacheLoadState::kNotLoaded) {
    FolderListings listings;
    LoadCache(listings);
  }
  // LoadCache strikes out the paths the cache lists already, so there may be nothing left to
  // write.
  if (!m_openedUnwritten.empty()) {
    (void)WriteCache();
  }
}

bool LibraryModel::WriteCache() {
  if (m_cachePath.empty()) {
    return false;
  }
  std::vector<const LibraryItem*> present;
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (item->present) {
      present.push_back(item.get());
    }
  }
  bool written = LibraryCache::Write(m_cachePath, present);
  if (written) {
    m_itemsChanged = false;
    m_openedUnwritten.clear();
  }
  return written;
}

size_t LibraryModel::BucketOf(std::u16string_view path) {
  // FNV-1a over the path with ASCII letters folded: paths that name one
  // file in another letter case meet in one bucket.
  uint32_t hash = 2166136261u;
  for (char16_t c : path) {
    char16_t folded = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    hash = (hash ^ folded) * 16777619u;
  }
  return hash & (kBucketCount - 1);
}

void LibraryModel::FileItem(LibraryItem& item) { m_buckets[BucketOf(item.path)].push_back(&item); }

// The bucket is worked out from the path again, so an item's path must not change while it is
// filed.
void LibraryModel::UnfileItem(LibraryItem& item) {
  std::vector<LibraryItem*>& bucket = m_buckets[BucketOf(item.path)];
  bucket.erase(std::remove(bucket.begin(), bucket.end(), &item), bucket.end());
}

// Also gives items whose file is gone; callers look at present themselves.
LibraryItem* LibraryModel::FindItem(std::u16string_view path) const {
  for (LibraryItem* item : m_buckets[BucketOf(path)]) {
    if (EqualsIgnoringAsciiCase(item->path, path)) {
      return item;
    }
  }
  return nullptr;
}

// The place is worked out afresh, so a folderIndex read from the cache is not used. The plain
// pointers are taken before the move; they stay good because the item itself stays where it is
// when m_items grows.
void LibraryModel::AddItem(std::unique_ptr<LibraryItem> item) {
  item->folderIndex = FindPlaceOf(m_places, item->path);
  if (item->IsDictionary()) {
    m_dictionaries.push_back(item.get());
  }
  FileItem(*item);
  m_items.push_back(std::move(item));
  m_itemsChanged = true;
}

// An item already known is not read again: its place and present flag are renewed, and outside the
// listed places it counts as not present. ScanPlace passes checkFile false, as it has just found
// the file. A new path goes to m_reader; null means that gave no item.
LibraryItem* LibraryModel::GetOrAddItem(const std::u16string& path, bool checkFile, Document* opened) {
  if (LibraryItem* known = FindItem(path)) {
    bool present = !checkFile || FileExists(ToTextString(path));
    known->folderIndex = FindPlaceOf(m_places, path);
    known->present = present && known->folderIndex != kNoFolder;
    return known;
  }
  std::unique_ptr<LibraryItem> item = m_reader.Read(path, opened);
  if (item == nullptr) {
    return nullptr;
  }
  LoadAnnotationData(*item);
  LibraryItem* added = item.get();
  AddItem(std::move(item));
  return added;
}

void LibraryModel::AddOpenedBook(const std::u16string& path, Document& opened) {
  EnsureStorageList();
  const LibraryItem* known = FindItem(path);
  // Noted before GetOrAddItem, which may set present on this same item.
  const bool listed = known != nullptr && known->present;
  // A path that names no file is a page made inside a book: its document
  // is not the file's, and the item is read as the path gives it.
  Document* fileDocument = FileExists(ToTextString(path)) ? &opened : nullptr;
  LibraryItem* item = GetOrAddItem(path, true, fileDocument);
  if (item == nullptr || listed || !item->present) {
    return;
  }
  // An item that was known but not present comes back without AddItem, so the change is noted here
  // too.
  m_itemsChanged = true;
  m_openedUnwritten.push_back(path);
  const std::u16string place = item->folderIndex < m_places.size() ? m_places[item->folderIndex].path : path;
  TellListeners([&place](LibraryListener& listener) { listener.OnFolderChanged(place); });
}

// The file goes first: if DeleteBook fails, the item stays in the model. m_items comes last
// because erasing there destroys the item, whose path UnfileItem still needs. After success the
// caller's reference is dead.
bool LibraryModel::RemoveItem(LibraryItem& item) {
  if (!DeleteBook(item)) {
    return false;
  }
  UnfileItem(item);
  m_dictionaries.erase(std::remove(m_dictionaries.begin(), m_dictionaries.end(), &item), m_dictionaries.end());
  auto owned = std::find_if(m_items.begin(), m_items.end(),
                            [&item](const std::unique_ptr<LibraryItem>& held) { return held.get() == &item; });
  if (owned != m_items.end()) {
    m_items.erase(owned);
  }
  m_itemsChanged = true;
  return true;
}

// Both type bounds are included, and kNoFolder lets through items of any folder or of none. The
// items remain the model's, so a pointer ends when RemoveItem destroys its item.
std::vector<LibraryItem*> LibraryModel::FilterItems(uint32_t typeFrom, uint32_t typeTo, uint32_t folder) const {
  std::vector<LibraryItem*> result;
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (item->present && item->typeCode >= typeFrom && item->typeCode <= typeTo &&
        (folder == kNoFolder || item->folderIndex == folder)) {
      result.push_back(item.get());
    }
  }
  return result;
}

template <typename Notify>
void LibraryModel::TellListeners(Notify notify) {
  // A listener may unregister while it is told.
  std::vector<LibraryListener*> listeners = m_listeners;
  for (LibraryListener* listener : listeners) {
    // Looked up again in the live list, so a listener removed by an earlier one is skipped; one
    // added meanwhile waits for the next event.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
      notify(*listener);
    }
  }
}

void LibraryModel::AddListener(LibraryListener* listener) {
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
    m_listeners.push_back(listener);
  }
}

void LibraryModel::RemoveListener(LibraryListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void LibraryModel::EnsureStorageList() {
  if (m_places.empty()) {
    BuildStorageList(m_places);
  }
}

void LibraryModel::AddFolder(const std::u16string& path, const std::u16string& displayName) {
  EnsureStorageList();
  auto known = std::find_if(m_places.begin(), m_places.end(),
                            [&path](const StoragePlace& place) { return EqualsIgnoringAsciiCase(place.path, path); });
  if (known == m_places.end()) {
    m_places.push_back({path, displayName, StorageKind::kStorageCard, false});
    // push_back may move the places, which would leave the old iterator dangling.
    known = m_places.end() - 1;
  }
  known->scanned = false;
  uint32_t index = static_cast<uint32_t>(known - m_places.begin());
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (PlaceContains(*known, item->path)) {
      item->folderIndex = index;
    }
  }
  TellListeners([&path](LibraryListener& listener) { listener.OnFolderAdded(path, 0); });
}

void LibraryModel::RemoveFolder(const std::u16string& path) {
  auto known = std::find_if(m_places.begin(), m_places.end(),
                            [&path](const StoragePlace& place) { return EqualsIgnoringAsciiCase(place.path, path); });
  if (known == m_places.end()) {
    return;
  }
  uint32_t removed = static_cast<uint32_t>(known - m_places.begin());
  m_places.erase(known);
  // Positions above the removed one move down by one. With places 0, 1 and 2, removing 1 sets its
  // items to kNoFolder and turns index 2 into 1. The items themselves stay in the model.
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (item->folderIndex == removed) {
      item->folderIndex = kNoFolder;
    } else if (item->folderIndex != kNoFolder && item->folderIndex > removed) {
      --item->folderIndex;
    }
  }
  TellListeners([&path](LibraryListener& listener) { listener.OnFolderRemoved(path); });
}

void LibraryModel::FolderChanged(const std::u16string& path) {
  for (StoragePlace& place : m_places) {
    if (EqualsIgnoringAsciiCase(place.path, path)) {
      place.scanned = false;
    }
  }
  TellListeners([&path](LibraryListener& listener) { listener.OnFolderToRescan(path); });
}

uint32_t LibraryModel::WriteTimeOf(const TextString& path) const {
  return m_listings != nullptr ? m_listings->WriteTime(ToUtf16(path)) : GetFileWriteTime(path);
}

uint32_t LibraryModel::CreationTimeOf(const TextString& path) const {
  return m_listings != nullptr ? m_listings->CreationTime(ToUtf16(path)) : GetFileCreationTime(path);
}

bool LibraryModel::SizeOf(const TextString& path, uint32_t& size) const {
  if (m_listings == nullptr) {
    return QueryFileSize(path, &size);
  }
  std::uint64_t listed = 0;
  // A size beyond 32 bits counts as a failure, and size is left alone.
  if (!m_listings->FileSize(ToUtf16(path), listed) || listed > 0xFFFFFFFF) {
    return false;
  }
  size = static_cast<uint32_t>(listed);
  return true;
}

void LibraryModel::Update() {
  EnsureStorageList();
  // Each folder is listed once for the whole update: the cache's checks
  // and the scan read the files' times from there.
  FolderListings listings;
  // The cache comes before the scan: files it lists are then known to GetOrAddItem and need not be
  // read again.
  if (m_cacheState == CacheLoadState::kNotLoaded) {
    LoadCache(listings);
  }
  for (StoragePlace& place : m_places) {
    if (!place.scanned) {
      ScanPlace(place, listings);
      // Set before the listeners are told, so that a FolderChanged call from one of them is not
      // undone.
      place.scanned = true;
      std::u16string path = place.path;
      TellListeners([&path](LibraryListener& listener) { listener.OnFolderChanged(path); });
    }
  }
}

void LibraryModel::RescanAll() {
  for (StoragePlace& place : m_places) {
    place.scanned = false;
  }
  Update();
}

// Main memory is searched in its document folder; a card from its root.
// The items of the place that the scan does not find are no longer there.
void LibraryModel::ScanPlace(StoragePlace& place, FolderListings& listings) {
  const ListingsInUse inUse(m_listings, listings);
  std::vector<LibraryItem*> found;
  FoundBookFile add = [this, &found](const std::u16string& path) {
    if (LibraryItem* item = GetOrAddItem(path, false)) {
      found.push_back(item);
    }
  };
  if (place.kind == StorageKind::kMainMemory) {
    BookFolderScan::WalkFolder(BookFolderScan::DocumentFolder(), true, add, &listings);
  } else {
    BookFolderScan::ScanRoot(place.path, add, &listings);
  }
  // place must be an element of m_places, as its index comes from its address.
  uint32_t index = static_cast<uint32_t>(&place - m_places.data());
  std::sort(found.begin(), found.end());
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (item->present && item->folderIndex == index && !std::binary_search(found.begin(), found.end(), item.get())) {
      // A file the scan did not report keeps its item present if its folder still lists it.
      item->present = listings.FileExists(item->path);
      m_itemsChanged = m_itemsChanged || !item->present;
    }
  }
}

void LibraryModel::LoadCache(FolderListings& listings) {
  const ListingsInUse inUse(m_listings, listings);
  // Set at once, so that an early return still counts as a load and Update does not try again.
  m_cacheState = CacheLoadState::kMissing;
  if (m_cachePath.empty()) {
    return;
  }
  LibraryCache cache;
  CacheOpenResult opened = cache.OpenCache(m_cachePath);
  if (opened != CacheOpenResult::kOpened) {
    m_cacheState = opened == CacheOpenResult::kRejected ? CacheLoadState::kRejected : CacheLoadState::kMissing;
    // A rejected cache is replaced by the next write.
    m_itemsChanged = m_itemsChanged || opened == CacheOpenResult::kRejected;
    return;
  }
  m_cacheState = CacheLoadState::kLoaded;
  m_cachedCount = cache.GetItemCount();
  bool trusted = m_configuration != nullptr && m_configuration->GetFlag(ConfigWord::kTrustLibraryCache, false);
  // AddItem raises m_itemsChanged for the items added here, so the real changes are gathered apart
  // and put back at the end.
  bool changed = m_itemsChanged;
  for (uint32_t i = 0; i < cache.GetItemCount(); ++i) {
    std::unique_ptr<LibraryItem> item = cache.ReadItem(i);
    if (item == nullptr) {
      continue;
    }
    if (FindItem(item->path) != nullptr) {
      // A book opened before the cache was read, which it lists already.
      std::erase_if(m_openedUnwritten, [&item](const std::u16string& opened) {
        return EqualsIgnoringAsciiCase(opened, item->path);
      });
      continue;
    }
    // The flag skips the check of the book's presence and write time; the annotation file is still
    // compared below.
    if (trusted) {
      item->present = true;
    } else {
      item->present = listings.FileExists(item->path);
      // A cached time of 1000 against 1200 in the listing means the book changed. The cached item
      // was not filed yet, so GetOrAddItem finds none and reads the file.
      if (item->present && item->fileTime != listings.WriteTime(item->path)) {
        // Read again from the book: the cached copy is out of date.
        (void)GetOrAddItem(item->path, true);
        changed = true;
        continue;
      }
    }
    if (item->present) {
      const std::u16string annotations = GuessAnnotationPath(
          item->path, [&listings](const std::u16string& path) { return listings.FileExists(path); });
      // WriteTime gives 0 for no file, as annotationTime does, so one comparison notices an
      // annotation file that was added or deleted as well as one with a new time.
      if (listings.WriteTime(annotations) != item->annotationTime) {
        LoadAnnotationData(*item);
        changed = true;
      }
    }
    // The missing item is still added, but WriteCache leaves it out, so the cache file has to
    // change.
    changed = changed || !item->present;
    AddItem(std::move(item));
  }
  // Items taken from the cache as they were give nothing to write back.
  m_itemsChanged = changed;
}

}  // namespace nubrio
