/*
 * Opens a library cache, checks it and builds library items from it. Validate locks the records,
 * keeps them in m_records, follows the index to the blocks and the blocks to their texts, and sets
 * the item count last. ReadItem follows the same references without checking them again, so it
 * depends on a successful Validate. The container and index pointers lead into the locked records
 * and end with Close.
 */
#include "library/LibraryCache.h"

#include "core/files/OpenFlags.h"
#include "library/LibraryCacheLayout.h"
#include "library/LibraryText.h"

namespace nubrio {

using namespace cache_layout;

LibraryCache::~LibraryCache() { Close(); }

// Pointers into the records go first, then the records are handed back while the database is still
// set, and the base class closes last. m_path stays, which lets Open use it again.
void LibraryCache::Close() {
  m_containers.clear();
  m_index = nullptr;
  m_itemCount = 0;
  if (PalmDatabase* database = GetDatabase()) {
    for (RecordPtr& record : m_records) {
      database->ReleaseRecord(std::move(record), false);
    }
  }
  m_records.clear();
  TaggedRecordStore::Close();
}

bool LibraryCache::OpenFromPath(const TextString& path) {
  return OpenCache(ToUtf16(path)) == CacheOpenResult::kOpened;
}

bool LibraryCache::Open() { return !m_path.empty() && OpenCache(std::u16string(m_path)) == CacheOpenResult::kOpened; }

CacheOpenResult LibraryCache::OpenCache(const std::u16string& path) {
  Close();
  m_path = path;
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> database =
      PalmDatabase::Open(path.c_str(), OpenFlag::kRead, DatabaseCreator{}, DatabaseType{}, &error);
  // A file that is no Palm database counts as rejected; other failures, not just an absent file,
  // count as missing.
  if (database == nullptr) {
    return error == PalmOpenError::kNotDatabase ? CacheOpenResult::kRejected : CacheOpenResult::kMissing;
  }
  SetDatabase(std::move(database), false);
  if (!Validate()) {
    Close();
    return CacheOpenResult::kRejected;
  }
  return CacheOpenResult::kOpened;
}

// The counts and versions of the header, every record's head, and every
// reference of every item: what ReadItem relies on is checked here once.
bool LibraryCache::Validate() {
  PalmDatabase& database = *GetDatabase();
  const PalmHeader& palm = database.GetHeader();
  uint32_t recordCount = database.GetRecordCount();
  // Header and index must both be there: records[0] and records[1] are read below, and recordCount
  // - kFirstContainer must not wrap.
  if (palm.type != kHeaderTag || palm.creator != kCreator || recordCount < kFirstContainer) {
    return false;
  }
  std::vector<Container> records;
  for (uint32_t i = 0; i < recordCount; ++i) {
    RecordPtr record = database.GetRecord(static_cast<uint16_t>(i), false);
    if (record == nullptr || record->GetSize() < kHeadSize) {
      return false;
    }
    const uint8_t* bytes = record->Lock();
    uint64_t length = ReadBe32(bytes + 4);
    uint32_t tag = ReadBe32(bytes);
    // The size is at least kHeadSize by now, so the subtraction cannot wrap. A 24-byte record may
    // claim up to 16 payload bytes; fewer is fine, since the writer pads its records.
    if (length > record->GetSize() - kHeadSize || tag != (i == 0 ? kHeaderTag : kDataTag)) {
      return false;
    }
    records.push_back({bytes + kHeadSize, static_cast<uint32_t>(length)});
    m_records.push_back(std::move(record));
  }
  const Container& header = records[0];
  if (header.length < kHeaderPayload) {
    return false;
  }
  uint64_t items = ReadBe32(header.payload);
  uint64_t containers = ReadBe32(header.payload + 4);
  if (containers != recordCount - kFirstContainer || ReadBe32(header.payload + 8) != kMajorVersion ||
      ReadBe32(header.payload + 12) != kMinorVersion || ReadBe32(header.payload + 16) != kBuildNumber) {
    return false;
  }
  const Container& index = records[1];
  // items is 64 bits wide so that 4 * items cannot wrap: a count of 0x40000000 would come to 0 in
  // 32 bits and pass.
  if (m_records[1]->GetSize() < kHeadSize || index.length < 4 * items) {
    return false;
  }
  m_containers.assign(records.begin() + kFirstContainer, records.end());
  m_index = index.payload;
  for (uint64_t i = 0; i < items; ++i) {
    const Container* container = ContainerAt(ReadBe16(m_index + 4 * i));
    if (container == nullptr || !ValidateBlock(*container, ReadBe16(m_index + 4 * i + 2))) {
      return false;
    }
  }
  m_itemCount = static_cast<uint32_t>(items);
  return true;
}

// Takes a record number, as the references store it: with three containers, 2 to 4 are valid and 2
// gives m_containers[0]. The header's 0 and the index's 1 give null.
const LibraryCache::Container* LibraryCache::ContainerAt(uint32_t number) const {
  if (number < kFirstContainer || number - kFirstContainer >= m_containers.size()) {
    return nullptr;
  }
  return &m_containers[number - kFirstContainer];
}

bool LibraryCache::ValidateBlock(const Container& container, uint32_t offset) const {
  if (uint64_t{offset} + kBlockSize > container.length) {
    return false;
  }
  const uint8_t* block = container.payload + offset;
  if (ReadBe32(block) != kBlockTag) {
    return false;
  }
  for (BlockField field : kTextFields) {
    if (!ValidateTextReference(block + field)) {
      return false;
    }
  }
  return true;
}

// The stored length includes the head and must lie within the container; the byte count in the
// head must fit in what remains. Two UTF-16 characters take 4 bytes and are stored as 16. UTF-16
// text also needs an even count, as ReadText takes it in pairs.
bool LibraryCache::ValidateTextReference(const uint8_t* reference) const {
  const Container* container = ContainerAt(ReadBe16(reference));
  uint32_t offset = ReadBe16(reference + 2);
  uint32_t stored = ReadBe16(reference + 4);
  if (container == nullptr || stored < kTextHeadSize || uint64_t{offset} + stored > container->length) {
    return false;
  }
  const uint8_t* head = container->payload + offset;
  uint64_t bytes = ReadBe32(head);
  uint32_t width = ReadBe32(head + 8);
  if (bytes + kTextHeadSize > stored || width < 1 || width > 3) {
    return false;
  }
  return width != static_cast<uint32_t>(Width::kUtf16) || bytes % 2 == 0;
}

// The reference must have passed ValidateTextReference. False when bytes that are there decode to
// nothing; an empty text is no failure.
bool LibraryCache::ReadText(const uint8_t* reference, std::u16string& text) const {
  const Container& container = *ContainerAt(ReadBe16(reference));
  const uint8_t* head = container.payload + ReadBe16(reference + 2);
  uint32_t bytes = ReadBe32(head);
  uint32_t codePage = ReadBe32(head + 4);
  const uint8_t* data = head + kTextHeadSize;
  if (ReadBe32(head + 8) == static_cast<uint32_t>(Width::kUtf16)) {
    text.resize(bytes / 2);
    for (uint32_t i = 0; i < bytes / 2; ++i) {
      text[i] = static_cast<char16_t>(ReadBe16(data + 2 * i));
    }
    return true;
  }
  text = DecodeBytes({data, bytes}, static_cast<int32_t>(codePage));
  return bytes == 0 || !text.empty();
}

std::unique_ptr<LibraryItem> LibraryCache::ReadItem(uint32_t index) const {
  if (index >= m_itemCount) {
    return nullptr;
  }
  const uint8_t* entry = m_index + 4 * uint64_t{index};
  const uint8_t* block = ContainerAt(ReadBe16(entry))->payload + ReadBe16(entry + 2);
  auto item = std::make_unique<LibraryItem>();
  std::u16string categories;
  // Same order as kTextFields, since the loop pairs the two by position.
  std::u16string* texts[] = {&item->path, &item->title, &item->bookName, &item->author, &categories};
  for (size_t i = 0; i < std::size(kTextFields); ++i) {
    if (!ReadText(block + kTextFields[i], *texts[i])) {
      return nullptr;
    }
  }
  // Splits at the nulls and drops empty names. For A, a null and B, start 0 finds end 1, start 2
  // finds none and takes the size, 3, and start 4 ends the loop.
  for (size_t start = 0; start <= categories.size();) {
    size_t end = categories.find(u'\0', start);
    end = end == std::u16string::npos ? categories.size() : end;
    if (end > start) {
      item->categories.push_back(categories.substr(start, end - start));
    }
    start = end + 1;
  }
  item->typeCode = ReadBe32(block + kType);
  item->languages = static_cast<uint16_t>(ReadBe32(block + kLanguages));
  item->annotationTime = ReadBe32(block + kAnnotationTime);
  item->fileTime = ReadBe32(block + kFileTime);
  item->fileSize = ReadBe32(block + kFileSize);
  item->creationTime = ReadBe32(block + kCreationTime);
  item->lastReadTime = ReadBe32(block + kLastRead);
  item->rating = ReadBe32(block + kRating);
  item->folderIndex = ReadBe32(block + kFolder);
  item->options = {ReadBe32(block + kOption1) != 0, ReadBe32(block + kOption2) != 0,
                   ReadBe32(block + kOption3) != 0};
  item->identity = ReadBe32(block + kIdentity);
  // Whether the file is there is for the caller to settle, as LibraryModel::LoadCache does before
  // it adds the item.
  item->present = false;
  return item;
}

}  // namespace nubrio
