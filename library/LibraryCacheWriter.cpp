/*
 * Turns library items into the records of a cache file and writes them out. BuildRecords puts an
 * item's texts into containers, notes their places in the item's block, appends the block as well
 * and adds an index entry for it; the header is filled last, when the counts are known, though it
 * is the first record. Write stores the records in that same order, which matters because the
 * references hold record numbers. Items that do not fit the format are skipped and the rest still
 * written.
 */
#include <optional>

#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheLayout.h"
#include "library/LibraryText.h"

namespace nubrio {

using namespace cache_layout;

namespace {

// Fills the last word of a text reference, which ValidateTextReference and ReadText do not look
// at.
constexpr uint32_t kNoReferenceWord = 0xFFFF;

uint64_t RoundUp4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// The container records being filled: a text or block goes to the current
// one while it can start within 16 bits, else a new container is begun.
class ContainerWriter {
 public:
  struct Placed {
    uint32_t container;
    uint32_t offset;
  };

  // Starts the bytes at a multiple of 4. After 65530 bytes the next start is 65532, which still
  // fits 16 bits; after 65533 it would be 65536, so a new container is begun. Just the start is
  // limited: the bytes may run past 65535.
  Placed Append(const std::vector<uint8_t>& bytes) {
    if (m_payloads.empty() || RoundUp4(m_payloads.back().size()) > LibraryCache::kMaxOffset) {
      m_payloads.emplace_back();
    }
    std::vector<uint8_t>& payload = m_payloads.back();
    payload.resize(RoundUp4(payload.size()), 0);
    // The number is that of the record the payload will become, so the first container is 2.
    Placed placed{static_cast<uint32_t>(kFirstContainer + m_payloads.size() - 1),
                  static_cast<uint32_t>(payload.size())};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    return placed;
  }

  [[nodiscard]] const std::vector<std::vector<uint8_t>>& Payloads() const { return m_payloads; }

 private:
  std::vector<std::vector<uint8_t>> m_payloads;
};

// The head holds the byte count, code page and width; the characters follow, high byte first. A
// text of two characters gives 12 + 4 = 16 bytes.
std::vector<uint8_t> StoredText(std::u16string_view text) {
  std::vector<uint8_t> bytes(LibraryCache::kTextHeadSize + 2 * text.size());
  WriteBe32(bytes.data(), static_cast<uint32_t>(2 * text.size()));
  WriteBe32(bytes.data() + 4, kUtf16CodePage);
  WriteBe32(bytes.data() + 8, static_cast<uint32_t>(Width::kUtf16));
  for (size_t i = 0; i < text.size(); ++i) {
    WriteBe16(bytes.data() + LibraryCache::kTextHeadSize + 2 * i, text[i]);
  }
  return bytes;
}

// ReadItem splits at the nulls again, so none follows the last name.
std::u16string JoinCategories(const std::vector<std::u16string>& names) {
  std::u16string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      joined.push_back(u'\0');
    }
    joined += names[i];
  }
  return joined;
}

// The five stored texts of an item, or none when one is too long for a
// 16-bit length: such an item is left out of the cache.
std::optional<std::array<std::vector<uint8_t>, 5>> StoredTexts(const LibraryItem& item) {
  // BuildRecords pairs these with kTextFields by position, so both must keep one order.
  std::array<std::vector<uint8_t>, 5> texts = {StoredText(item.path), StoredText(item.title),
                                               StoredText(item.bookName), StoredText(item.author),
                                               StoredText(JoinCategories(item.categories))};
  for (const std::vector<uint8_t>& text : texts) {
    // 32761 characters give 12 + 65522 = 65534 bytes and fit; one more gives 65536.
    if (text.size() > LibraryCache::kMaxStoredText) {
      return std::nullopt;
    }
  }
  return texts;
}

// The five text references stay zero here; BuildRecords fills them in once the texts have their
// places.
std::vector<uint8_t> ItemBlock(const LibraryItem& item) {
  std::vector<uint8_t> block(LibraryCache::kBlockSize, 0);
  uint8_t* b = block.data();
  WriteBe32(b, kBlockTag);
  WriteBe32(b + kType, item.typeCode);
  WriteBe32(b + kLanguages, item.languages);
  WriteBe32(b + kAnnotationTime, item.annotationTime);
  WriteBe32(b + kFileTime, item.fileTime);
  WriteBe32(b + kFileSize, item.fileSize);
  WriteBe32(b + kCreationTime, item.creationTime);
  WriteBe32(b + kLastRead, item.lastReadTime);
  WriteBe32(b + kRating, item.rating);
  WriteBe32(b + kFolder, item.folderIndex);
  WriteBe32(b + kOption1, item.options[0]);
  WriteBe32(b + kOption2, item.options[1]);
  WriteBe32(b + kOption3, item.options[2]);
  WriteBe32(b + kIdentity, item.identity);
  return block;
}

// The length in the head leaves out the zero padding: a 5-byte payload makes a 16-byte record
// whose head says 5.
std::vector<uint8_t> Tagged(uint32_t tag, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> record(kHeadSize + RoundUp4(payload.size()), 0);
  WriteBe32(record.data(), tag);
  WriteBe32(record.data() + 4, static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), record.begin() + kHeadSize);
  return record;
}

}  // namespace

std::vector<std::vector<uint8_t>> LibraryCache::BuildRecords(std::span<const LibraryItem* const> items) {
  ContainerWriter containers;
  std::vector<uint8_t> index;
  uint32_t count = 0;
  for (const LibraryItem* item : items) {
    if (item->typeCode > kHighestCachedType) {
      continue;
    }
    std::optional<std::array<std::vector<uint8_t>, 5>> texts = StoredTexts(*item);
    if (!texts) {
      continue;
    }
    std::vector<uint8_t> block = ItemBlock(*item);
    for (size_t i = 0; i < texts->size(); ++i) {
      ContainerWriter::Placed placed = containers.Append((*texts)[i]);
      uint8_t* reference = block.data() + kTextFields[i];
      WriteBe16(reference, placed.container);
      WriteBe16(reference + 2, placed.offset);
      WriteBe16(reference + 4, static_cast<uint32_t>((*texts)[i].size()));
      WriteBe16(reference + 6, kNoReferenceWord);
    }
    // The block goes in after its texts, since the references it holds must be complete when it is
    // copied.
    ContainerWriter::Placed placed = containers.Append(block);
    index.resize(index.size() + 4);
    WriteBe16(index.data() + index.size() - 4, placed.container);
    WriteBe16(index.data() + index.size() - 2, placed.offset);
    ++count;
  }
  std::vector<uint8_t> header(kHeaderPayload);
  // count holds the items kept, not items.size(), and so agrees with the index, whose length
  // Validate checks against it.
  WriteBe32(header.data(), count);
  WriteBe32(header.data() + 4, static_cast<uint32_t>(containers.Payloads().size()));
  WriteBe32(header.data() + 8, kMajorVersion);
  WriteBe32(header.data() + 12, kMinorVersion);
  WriteBe32(header.data() + 16, kBuildNumber);
  std::vector<std::vector<uint8_t>> records = {Tagged(kHeaderTag, header), Tagged(kDataTag, index)};
  for (const std::vector<uint8_t>& payload : containers.Payloads()) {
    records.push_back(Tagged(kDataTag, payload));
  }
  return records;
}

bool LibraryCache::Write(const std::u16string& path, std::span<const LibraryItem* const> items) {
  std::vector<std::vector<uint8_t>> records = BuildRecords(items);
  // Record and container numbers are 16-bit: beyond this, InsertRecord's index and the references
  // would wrap round.
  if (records.size() > 0xFFFF) {
    return false;
  }
  std::unique_ptr<WritablePalmDatabase> database = WritablePalmDatabase::CreateNew(
      path.c_str(), OpenFlag::kCreateAlways, DatabaseType{kHeaderTag}, DatabaseCreator{kCreator});
  if (database == nullptr) {
    return false;
  }
  // The database's name: the file's, without its extension, in code page
  // 1252, at most 31 characters.
  std::u16string_view name = FileNameOf(path);
  // Without a dot find_last_of gives npos and the whole name is kept.
  name = name.substr(0, name.find_last_of(u'.'));
  TextString nameText = ToTextString(name);
  if (!nameText.ConvertToCodePage(1252)) {
    return false;
  }
  std::string bytes(reinterpret_cast<const char*>(nameText.GetData()), nameText.GetByteLength());
  database->SetName(bytes.substr(0, kPalmNameSize - 1).c_str());
  for (size_t i = 0; i < records.size(); ++i) {
    RecordPtr record = database->InsertRecord(static_cast<uint16_t>(i), static_cast<uint32_t>(records[i].size()));
    if (record == nullptr || !record->Write(0, records[i].data(), static_cast<uint32_t>(records[i].size()))) {
      return false;
    }
    database->ReleaseRecord(std::move(record), true);
  }
  // Everything here is read again from the books and their side files when
  // the cache is missing or fails its checks: it need not wait for the disk.
  return database->WriteBack(Durability::kProcessDeath);
}

}  // namespace nubrio
