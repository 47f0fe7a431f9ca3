#pragma once

// LibraryModel: every book and document the reader knows on the device,
// one item per file, filed under the storage place that holds it. It starts
// from the library cache, is brought up to date by scanning the book
// folders of each place, keeps each item's annotation data (rating,
// reading lists, last read) in step with the book's annotation file, and
// answers the look-ups for dictionaries. The document manager owns it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/document/Document.h"
#include "book/document/LibraryService.h"
#include "book/sidefile/AnnotationFileNames.h"
#include "core/containers/RefCounted.h"
#include "core/text/DocumentKey.h"
#include "library/BookFolderScan.h"
#include "library/BookItemReader.h"
#include "library/DictionaryCatalog.h"
#include "library/LibraryItem.h"
#include "library/StoragePlaces.h"

namespace nubrio {

class FolderListings;
class GlobalConfigFile;
class LibraryListener;

// What became of the cache at the first update.
enum class CacheLoadState { kNotLoaded, kMissing, kRejected, kLoaded };

class LibraryModel final : public LibraryService, public DictionaryCatalog {
 public:
  // Without a cache path the model neither reads nor writes a cache;
  // without a configuration file reading lists are not shared.
  LibraryModel(GlobalConfigFile* configuration, std::u16string cachePath);
  LibraryModel(const LibraryModel&) = delete;
  LibraryModel& operator=(const LibraryModel&) = delete;
  // Writes the cache when the items changed since it was read (a cache
  // never read is not written over: it may list books this run never saw).
  ~LibraryModel() override;

  // The document manager (for checking that a file opens and for the
  // identity of a text); the reader's closing of a book about to be deleted.
  void SetDocumentManager(DocumentManager& manager) override { m_manager = &manager; }
  void SetBookCloser(std::function<void(const std::u16string& path)> closer) { m_closeBook = std::move(closer); }

  // Items.
  [[nodiscard]] size_t GetItemCount() const { return m_items.size(); }
  [[nodiscard]] LibraryItem& GetItem(size_t index) const { return *m_items[index]; }
  [[nodiscard]] LibraryItem* FindItem(std::u16string_view path) const;
  // The known item (present flag and place set again), or a new one read
  // from the file, or from its open document when one is given; null for
  // a file that gives no item.
  LibraryItem* GetOrAddItem(const std::u16string& path, bool checkFile, Document* opened = nullptr);
  void AddItem(std::unique_ptr<LibraryItem> item);
  // A book the reader opened: listed from now on wherever it lies, as the
  // scan looks only in the book folders of each place. A new item is made
  // from the document the reader opened, so the file is not read twice on
  // the way to the first page. The listeners hear of it when it is new to
  // the list.
  void AddOpenedBook(const std::u16string& path, Document& opened);
  // The books opened since the cache was last written that it does not
  // list yet go into it now, the cache read first when it was not: called
  // once a book shows, so that a reader that goes down before its close
  // keeps them listed. The write does not wait for the disk.
  void WriteOpenedBooks();
  // Deletes the book and its annotation file, then the item; false when
  // the file could not be deleted (the item stays).
  bool RemoveItem(LibraryItem& item);
  // The present items whose type lies in [typeFrom, typeTo] and whose
  // place is folder (kNoFolder: any), in library order.
  [[nodiscard]] std::vector<LibraryItem*> FilterItems(uint32_t typeFrom, uint32_t typeTo, uint32_t folder) const;

  // Storage places and scanning.
  [[nodiscard]] const std::vector<StoragePlace>& GetPlaces() const { return m_places; }
  void AddFolder(const std::u16string& path, const std::u16string& displayName);
  void RemoveFolder(const std::u16string& path);
  void FolderChanged(const std::u16string& path);
  void Update() override;
  void RescanAll();
  void AddListener(LibraryListener* listener);
  void RemoveListener(LibraryListener* listener);

  // Reading lists, kept in the configuration file; names compared as text.
  bool AddCategory(const std::u16string& name);
  bool DeleteCategory(const std::u16string& name);
  bool RenameCategory(const std::u16string& oldName, const std::u16string& newName);
  bool MergeCategory(const std::u16string& oldName, const std::u16string& into);
  [[nodiscard]] bool CategoryExists(const std::u16string& name);
  [[nodiscard]] std::vector<std::u16string> GetCategories();

  // Annotation data of one item.
  void LoadAnnotationData(LibraryItem& item);
  bool SetRating(LibraryItem& item, uint32_t rating);
  bool SetAuthor(LibraryItem& item, const std::u16string& author);
  bool SetTitle(LibraryItem& item, const std::u16string& title);
  bool SaveCategories(LibraryItem& item);
  // Items whose annotation file changed since it was read are read again.
  void Refresh();
  void ReloadItem(std::u16string_view path);
  // Tries to open the file; the item's first option says whether it did.
  void CheckItemAgain(LibraryItem& item);
  // Closes the book in the reader, deletes it and its annotation file; the
  // item stays, not present.
  bool DeleteBook(LibraryItem& item);
  BookMoveResult MoveBook(LibraryItem& item, uint32_t placeIndex);

  // The document manager's questions.
  [[nodiscard]] bool FindBookPathByTitle(const StringSlice& title, TextString& path) override;
  void TakeAnnotationData(AnnotationFile& file) override;

  // The dictionaries.
  [[nodiscard]] uint32_t GetDictionaryCount() override;
  [[nodiscard]] bool GetDictionaryTitle(uint32_t index, std::u16string& title) override;
  [[nodiscard]] bool GetDictionaryFileName(uint32_t index, std::u16string& path) override;
  [[nodiscard]] bool FindDictionaries(uint32_t source, uint32_t alternative, uint32_t target,
                                      std::vector<uint32_t>& result, uint32_t mode) override;

  // What tools and benchmarks report.
  [[nodiscard]] CacheLoadState GetCacheLoadState() const { return m_cacheState; }
  [[nodiscard]] size_t GetCachedItemCount() const { return m_cachedCount; }
  [[nodiscard]] uint32_t GetBooksRead() const { return m_reader.GetBooksRead(); }
  [[nodiscard]] bool ItemsChanged() const { return m_itemsChanged; }
  // Writes the cache now; false when it could not be written.
  bool WriteCache();

 private:
  static constexpr size_t kBucketCount = 256;

  [[nodiscard]] static size_t BucketOf(std::u16string_view path);
  void FileItem(LibraryItem& item);
  void UnfileItem(LibraryItem& item);
  void EnsureStorageList();
  // Both read file times from the update's folder listings, and so does
  // every item they read meanwhile.
  void LoadCache(FolderListings& listings);
  void ScanPlace(StoragePlace& place, FolderListings& listings);
  // A file's write time: from the listings of the scan under way, else
  // from the file.
  [[nodiscard]] uint32_t WriteTimeOf(const TextString& path) const;
  [[nodiscard]] uint32_t CreationTimeOf(const TextString& path) const;
  // The size of a file below 4 GiB, the same way.
  [[nodiscard]] bool SizeOf(const TextString& path, uint32_t& size) const;
  [[nodiscard]] std::vector<LibraryItem*> PresentDictionaries() const;
  void EnsureIdentity(LibraryItem& item);
  // The item's identity, worked out when first asked for; the item must
  // outlive it.
  [[nodiscard]] BookIdentity ItemIdentity(LibraryItem& item);
  // The item's document, opened silently; null when it does not open.
  [[nodiscard]] RefPtr<Document> OpenItemDocument(const LibraryItem& item);
  // The path of the item's annotation file; empty when it has none.
  [[nodiscard]] std::u16string FindAnnotationFile(LibraryItem& item);
  [[nodiscard]] AnnotationFileExists ListedFileExists() const;
  [[nodiscard]] RefPtr<AnnotationFile> OpenForWriting(LibraryItem& item);
  [[nodiscard]] RefPtr<AnnotationFile> OpenForReading(LibraryItem& item);
  void ReadAnnotationFile(LibraryItem& item, AnnotationFile& file);
  void AddToConfiguration(const std::u16string& name);
  // Applies change to every item that has name and saves those it changed.
  void ChangeCategoryOnItems(const std::u16string& name, const std::function<void(LibraryItem&)>& change);
  template <typename Notify>
  void TellListeners(Notify notify);

  std::vector<std::unique_ptr<LibraryItem>> m_items;
  std::vector<LibraryItem*> m_dictionaries;
  std::array<std::vector<LibraryItem*>, kBucketCount> m_buckets;
  std::vector<StoragePlace> m_places;
  std::vector<LibraryListener*> m_listeners;
  GlobalConfigFile* m_configuration;
  DocumentManager* m_manager = nullptr;
  std::function<void(const std::u16string&)> m_closeBook;
  std::u16string m_cachePath;
  BookItemReader m_reader;
  CacheLoadState m_cacheState = CacheLoadState::kNotLoaded;
  size_t m_cachedCount = 0;
  bool m_itemsChanged = false;
  // Books opened and new to the list, not yet in the cache as far as is
  // known.
  std::vector<std::u16string> m_openedUnwritten;
  // The listings of the cache load or scan under way (null between them):
  // a missing side file is then no search of its folder per book.
  FolderListings* m_listings = nullptr;
};

}  // namespace nubrio
