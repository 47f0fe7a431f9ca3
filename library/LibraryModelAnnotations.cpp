// The library model's annotation data and reading lists: what each item
// takes from its book's annotation file, and the lists shared through the
// configuration file.

#include <algorithm>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "book/sidefile/AnnotationFileNames.h"
#include "book/sidefile/GlobalConfigFile.h"
#include "core/files/FileQueries.h"
#include "core/containers/RefCounted.h"
#include "core/system/ParsedUrl.h"
#include "core/text/DocumentKey.h"
#include "library/FolderListings.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"

namespace nubrio {

namespace {

// An empty result covers two cases: an empty name, and a name that does not convert to code page
// 1252. OpenForWriting passes it on either way.
std::string BookNameBytes(const std::u16string& name) {
  TextString text = ToTextString(name);
  if (!text.ConvertToCodePage(1252)) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(text.GetData()), text.GetByteLength());
}

}  // namespace

// The book's annotation file opened for writing (made when missing): the
// one the open book shares when the reader has it, so that neither copy
// writes over the other's changes.
RefPtr<AnnotationFile> LibraryModel::OpenForWriting(LibraryItem& item) {
  // A null manager gives no document here, so m_manager is only used below once it is known to be
  // set. A document that is a database skips the shared copy and goes on to a file object of its
  // own.
  if (RefPtr<Document> document = OpenItemDocument(item); document && !document->IsDatabase()) {
    if (RefPtr<AnnotationFile> shared = m_manager->GetAnnotationFile(document)) {
      return shared;
    }
  }
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  // The identity goes in before the file is opened, in its deferred form, so the book is opened
  // for it only if the opening asks.
  file->SetBookIdentity(ItemIdentity(item));
  if (file->OpenOrCreate(ToTextString(item.path), BookNameBytes(item.bookName), false, true, false) != 0) {
    return {};
  }
  return file;
}

// Unlike OpenForWriting, this neither creates a missing file nor asks the manager for a shared
// one. During an update the existence check is answered from the folder listings. Any non-zero
// result of Open gives null.
RefPtr<AnnotationFile> LibraryModel::OpenForReading(LibraryItem& item) {
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  file->SetBookIdentity(ItemIdentity(item));
  file->SetFileExistsCheck(ListedFileExists());
  if (file->Open(ToTextString(item.path), true) != 0) {
    return {};
  }
  return file;
}

RefPtr<Document> LibraryModel::OpenItemDocument(const LibraryItem& item) {
  ParsedUrl url;
  if (m_manager == nullptr || !url.Parse(StringSlice(item.path), false)) {
    return {};
  }
  // A book that does not open is an ordinary answer here, so error reports are off for the
  // attempt. The earlier setting is put back rather than simply switched on, since the caller may
  // have turned reports off itself.
  bool previous = m_manager->SetReportErrors(false);
  RefPtr<Document> document = m_manager->GetDocument(url);
  (void)m_manager->RestoreReportErrors(previous);
  return document;
}

// The identity is worked out only when a side file's stamp must be
// compared with it.
BookIdentity LibraryModel::ItemIdentity(LibraryItem& item) {
  return BookIdentity::Deferred([this, &item] {
    EnsureIdentity(item);
    return item.identity;
  });
}

std::u16string LibraryModel::FindAnnotationFile(LibraryItem& item) {
  BookIdentity identity = ItemIdentity(item);
  return FindAnnotationPath(item.path, identity, AnnotationLookup::kReading, &AnnotationFile::FindOpenStamp,
                            ListedFileExists());
}

// While an update lends its folder listings, whether a side file is there
// is read from them: a name that misses would otherwise read its folder
// again, once for every book that has a side file.
AnnotationFileExists LibraryModel::ListedFileExists() const {
  if (m_listings == nullptr) {
    return {};
  }
  // The function holds the plain listings pointer, so it must not be kept beyond the update that
  // lent it.
  return [listings = m_listings](const std::u16string& path) { return listings->FileExists(path); };
}


// Brings size, times and annotation data up to date from the disk, or from the listings while an
// update runs. A size that cannot be had leaves the old one in place.
void LibraryModel::LoadAnnotationData(LibraryItem& item) {
  TextString path = ToTextString(item.path);
  uint32_t size = 0;
  if (SizeOf(path, size)) {
    item.fileSize = size;
  }
  const std::u16string annotationPath = FindAnnotationFile(item);
  // Zero stands for having no annotation file, and the check below ends the load on it before
  // anything is opened.
  item.annotationTime = annotationPath.empty() ? 0 : WriteTimeOf(TextString(annotationPath.c_str()));
  item.fileTime = WriteTimeOf(path);
  item.creationTime = CreationTimeOf(path);
  if (item.annotationTime == 0) {
    return;
  }
  if (RefPtr<AnnotationFile> file = OpenForReading(item)) {
    ReadAnnotationFile(item, *file);
  }
}

// Takes the data from a file object that is already open, so nothing is opened a second time. A
// file whose book is not in the list, or that has no database, is passed over.
void LibraryModel::TakeAnnotationData(AnnotationFile& file) {
  LibraryItem* item = FindItem(ToUtf16(file.GetPath()));
  if (item != nullptr && file.GetDatabase() != nullptr) {
    ReadAnnotationFile(*item, file);
    // The time on disk is recorded with the data, so that Refresh does not take the same contents
    // for a change.
    item->annotationTime = GetFileWriteTime(file.GetFilePath());
    m_itemsChanged = true;
  }
}

// Shared by LoadAnnotationData and TakeAnnotationData. Reading lists, last read time and rating
// are replaced outright, while author and title stay as they are when the file does not supply
// them.
void LibraryModel::ReadAnnotationFile(LibraryItem& item, AnnotationFile& file) {
  std::u16string names;
  item.categories.clear();
  if (file.GetCategoryText(names) == StoreStatus::kDone) {
    // The names are separated by U+0000. For "A", U+0000, "B" the size is 3: the first pass takes
    // 0 to 1, the second starts at 2, finds no separator and ends at 3, and start becomes 4, which
    // stops the loop. Empty text gives one pass with an empty name, which is skipped.
    for (size_t start = 0; start <= names.size();) {
      size_t end = std::min(names.find(u'\0', start), names.size());
      std::u16string name = names.substr(start, end - start);
      if (!name.empty()) {
        // A list known only from a book's own file is added to the shared ones too, so that
        // GetCategories offers it.
        AddToConfiguration(name);
        item.AddCategory(name);
      }
      start = end + 1;
    }
  }
  uint32_t stamp = file.GetIdentityStamp();
  // The stamp is compared with item.identity below, so the identity has to be filled in first;
  // this may open the book.
  EnsureIdentity(item);
  item.lastReadTime = file.GetReadingTime() * 60;
  // A stamp that does not hold for this book means the reading time is not its own, so the item
  // counts as never read.
  if (!StampHolds(stamp, item.identity)) {
    item.lastReadTime = 0;
  }
  item.rating = file.GetWord(AnnotationWord::kRating);
  std::u16string text;
  if (file.GetMetadataText(MetadataText::kAuthor, text) == StoreStatus::kDone) {
    item.author = text;
  }
  // An empty title is ignored and the item keeps the one it has, whereas an empty author is taken
  // over.
  if (file.GetMetadataText(MetadataText::kTitle, text) == StoreStatus::kDone && !text.empty()) {
    item.title = text;
  }
}

// A text's identity is the key the reader gives it (its unique id, else a
// CRC of its first text), so the text is read once when a side file first
// needs comparing; the value is then kept in the cache.
void LibraryModel::EnsureIdentity(LibraryItem& item) {
  // A book that does not open leaves kNoIdentity in place, so the next call tries again.
  if (item.identity != kNoIdentity || m_manager == nullptr) {
    return;
  }
  if (RefPtr<Document> document = OpenItemDocument(item)) {
    item.identity = document->GetIdentity().Key();
  }
}

void LibraryModel::CheckItemAgain(LibraryItem& item) {
  bool opens = false;
  ParsedUrl url;
  if (m_manager != nullptr && url.Parse(StringSlice(item.path), false)) {
    bool previous = m_manager->SetReportErrors(false);
    // The document is held only for this statement; all that is kept is whether there was one.
    opens = static_cast<bool>(m_manager->GetDocument(url));
    (void)m_manager->RestoreReportErrors(previous);
  }
  item.options[0] = opens ? 1 : 0;
  m_itemsChanged = true;
}

void LibraryModel::Refresh() {
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (!item->present) {
      continue;
    }
    // The time of the guessed path is compared with the one stored at the last load, and only a
    // difference leads to the full look-up in LoadAnnotationData.
    const std::u16string annotationPath = GuessAnnotationPath(item->path);
    if (GetFileWriteTime(TextString(annotationPath.c_str())) != item->annotationTime) {
      LoadAnnotationData(*item);
      m_itemsChanged = true;
    }
  }
}

void LibraryModel::ReloadItem(std::u16string_view path) {
  if (LibraryItem* item = FindItem(path)) {
    LoadAnnotationData(*item);
    m_itemsChanged = true;
  }
}

bool LibraryModel::SetRating(LibraryItem& item, uint32_t rating) {
  RefPtr<AnnotationFile> file = OpenForWriting(item);
  // The tests run in order and stop at the first failure, so the item changes only after the
  // rating has been written and flushed. SetAuthor and SetTitle keep the same order.
  if (!file || file->SetWord(AnnotationWord::kRating, rating) != StoreStatus::kDone || !file->Flush()) {
    return false;
  }
  item.rating = rating;
  m_itemsChanged = true;
  return true;
}

bool LibraryModel::SetAuthor(LibraryItem& item, const std::u16string& author) {
  RefPtr<AnnotationFile> file = OpenForWriting(item);
  if (!file || file->SetMetadataText(MetadataText::kAuthor, author) != StoreStatus::kDone ||
      !file->Flush()) {
    return false;
  }
  item.author = author;
  m_itemsChanged = true;
  return true;
}

bool LibraryModel::SetTitle(LibraryItem& item, const std::u16string& title) {
  RefPtr<AnnotationFile> file = OpenForWriting(item);
  if (!file || file->SetMetadataText(MetadataText::kTitle, title) != StoreStatus::kDone ||
      !file->Flush()) {
    return false;
  }
  item.title = title;
  m_itemsChanged = true;
  return true;
}

// Writes out the lists the item holds now, so callers change item.categories first. The names are
// joined by U+0000, the form ReadAnnotationFile splits again.
bool LibraryModel::SaveCategories(LibraryItem& item) {
  std::u16string text;
  for (size_t i = 0; i < item.categories.size(); ++i) {
    if (i > 0) {
      text.push_back(u'\0');
    }
    text += item.categories[i];
  }
  RefPtr<AnnotationFile> file = OpenForWriting(item);
  if (!file) {
    return false;
  }
  // An item left with no lists has its record removed instead of an empty text stored.
  StoreStatus status = text.empty() ? file->DeleteCategories() : file->SetCategoryText(text);
  if (status != StoreStatus::kDone || !file->Flush()) {
    return false;
  }
  // Taken after the flush, so that Refresh does not read back what was just written.
  item.annotationTime = GetFileWriteTime(file->GetFilePath());
  m_itemsChanged = true;
  return true;
}

void LibraryModel::AddToConfiguration(const std::u16string& name) {
  // The null test must come first. A missing database or a read-only configuration is passed over
  // silently, as is a name already there, so reading a book's lists does not depend on the
  // configuration being writable.
  if (m_configuration != nullptr && m_configuration->GetDatabase() != nullptr && !m_configuration->IsReadOnly() &&
      m_configuration->FindCategory(name) == TaggedRecordStore::kNoRecord) {
    (void)m_configuration->AddCategory(name);
  }
}

bool LibraryModel::CategoryExists(const std::u16string& name) {
  return m_configuration != nullptr && m_configuration->FindCategory(name) != TaggedRecordStore::kNoRecord;
}

std::vector<std::u16string> LibraryModel::GetCategories() {
  std::vector<std::u16string> names;
  if (m_configuration == nullptr) {
    return names;
  }
  // NextCategory takes no id, so the configuration itself holds the position of the walk; nothing
  // in the loop may start another. Records that cannot be read are left out.
  for (uint32_t id = m_configuration->FirstCategory(); id != TaggedRecordStore::kNoRecord;
       id = m_configuration->NextCategory()) {
    std::u16string name;
    if (m_configuration->ReadCategory(id, name) == StoreStatus::kDone) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

bool LibraryModel::AddCategory(const std::u16string& name) {
  if (m_configuration == nullptr || name.empty() || CategoryExists(name)) {
    return false;
  }
  return m_configuration->AddCategory(name) != TaggedRecordStore::kNoRecord;
}

void LibraryModel::ChangeCategoryOnItems(const std::u16string& name,
                                         const std::function<void(LibraryItem&)>& change) {
  // Items that are not present are changed too. The result of each save is dropped, so one book
  // that cannot be written does not stop the rest.
  for (const std::unique_ptr<LibraryItem>& item : m_items) {
    if (item->HasCategory(name)) {
      change(*item);
      (void)SaveCategories(*item);
    }
  }
}

bool LibraryModel::DeleteCategory(const std::u16string& name) {
  uint32_t id = m_configuration != nullptr ? m_configuration->FindCategory(name) : TaggedRecordStore::kNoRecord;
  // Without a configuration the id is kNoRecord, so the first test also guards the pointer. The
  // shared list goes first, and if that fails no item is touched.
  if (id == TaggedRecordStore::kNoRecord || m_configuration->DeleteCategory(id) != StoreStatus::kDone) {
    return false;
  }
  ChangeCategoryOnItems(name, [&name](LibraryItem& item) { item.RemoveCategory(name); });
  return true;
}

bool LibraryModel::RenameCategory(const std::u16string& oldName, const std::u16string& newName) {
  uint32_t id = m_configuration != nullptr ? m_configuration->FindCategory(oldName) : TaggedRecordStore::kNoRecord;
  // The new name must be unused, which also refuses renaming a list to itself; joining two
  // existing lists is the work of MergeCategory.
  if (id == TaggedRecordStore::kNoRecord || newName.empty() || CategoryExists(newName) ||
      m_configuration->RenameCategory(id, newName) != StoreStatus::kDone) {
    return false;
  }
  ChangeCategoryOnItems(oldName, [&](LibraryItem& item) {
    item.RemoveCategory(oldName);
    item.AddCategory(newName);
  });
  return true;
}

bool LibraryModel::MergeCategory(const std::u16string& oldName, const std::u16string& into) {
  // Merging a list into itself would delete it. CategoryExists is false without a configuration,
  // so the pointer can be used below.
  if (oldName == into || !CategoryExists(into)) {
    return false;
  }
  uint32_t id = m_configuration->FindCategory(oldName);
  if (id == TaggedRecordStore::kNoRecord || m_configuration->DeleteCategory(id) != StoreStatus::kDone) {
    return false;
  }
  ChangeCategoryOnItems(oldName, [&](LibraryItem& item) {
    item.RemoveCategory(oldName);
    item.AddCategory(into);
  });
  return true;
}

}  // namespace nubrio
