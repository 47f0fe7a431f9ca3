#pragma once

// LibraryCache: the library's items kept between runs in "NubrioCache.vrp",
// a Palm database ("MKCH"/"XELO") of tagged records: a header (item and
// container counts, the writer's version), an index of one entry per item
// (container record, offset of its block) and container records holding
// each item's texts and its 96-byte "BOOK" block. Offsets, container
// numbers and text lengths are 16-bit.
//
// A cache is trusted whole or not at all: Open checks every count, version,
// index entry, text reference, block tag and width class before the first
// item is read, and any mismatch rejects the file, so the library is
// scanned instead and the next write replaces it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/palm/TaggedRecordStore.h"
#include "library/LibraryItem.h"

namespace nubrio {

enum class CacheOpenResult { kOpened, kMissing, kRejected };

class LibraryCache final : public TaggedRecordStore {
 public:
  static constexpr uint32_t kMajorVersion = 5;
  static constexpr uint32_t kMinorVersion = 2;
  static constexpr uint32_t kBuildNumber = 563;
  static constexpr uint32_t kBlockSize = 96;
  static constexpr uint32_t kTextHeadSize = 12;
  // The highest payload offset a text or block may start at, and the
  // longest stored text (head included).
  static constexpr uint32_t kMaxOffset = 0xFFFF;
  static constexpr uint32_t kMaxStoredText = 0xFFFF;
  // Items of types beyond this are not cached.
  static constexpr uint32_t kHighestCachedType = 767;

  LibraryCache() = default;
  ~LibraryCache() override;

  [[nodiscard]] CacheOpenResult OpenCache(const std::u16string& path);
  [[nodiscard]] uint32_t GetItemCount() const { return m_itemCount; }
  // A new item, not present; null for an index past the count.
  [[nodiscard]] std::unique_ptr<LibraryItem> ReadItem(uint32_t index) const;

  // Writes items (those of types 0-767 whose texts fit) into a new file at
  // path, beside the old one and renamed over it, without waiting for the
  // disk. False when it could not be written (the old file stays).
  [[nodiscard]] static bool Write(const std::u16string& path, std::span<const LibraryItem* const> items);
  // The file image Write would write, without the Palm database around it:
  // the payloads of the records in order, each with its tagged head.
  [[nodiscard]] static std::vector<std::vector<uint8_t>> BuildRecords(std::span<const LibraryItem* const> items);

  [[nodiscard]] bool OpenFromPath(const TextString& path) override;
  [[nodiscard]] bool Open() override;
  [[nodiscard]] bool UpgradeRecords() override { return false; }
  void Close() override;

 private:
  struct Container {
    const uint8_t* payload = nullptr;
    uint32_t length = 0;
  };

  [[nodiscard]] bool Validate();
  [[nodiscard]] bool ValidateBlock(const Container& container, uint32_t offset) const;
  [[nodiscard]] bool ValidateTextReference(const uint8_t* reference) const;
  [[nodiscard]] bool ReadText(const uint8_t* reference, std::u16string& text) const;
  [[nodiscard]] const Container* ContainerAt(uint32_t number) const;

  std::u16string m_path;
  std::vector<RecordPtr> m_records;  // every record, held while open
  std::vector<Container> m_containers;
  const uint8_t* m_index = nullptr;
  uint32_t m_itemCount = 0;
};

}  // namespace nubrio
