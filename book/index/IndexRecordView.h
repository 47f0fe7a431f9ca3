#pragma once

#include <cstdint>
#include <span>

#include "book/index/IndexCollation.h"
#include "book/index/KeyComparison.h"
#include "core/stream/ByteOrder.h"

namespace nubrio {

class RecordBytes;

// Record kinds of field 12.
inline constexpr uint32_t kIndexHeaderRecord = 0;
inline constexpr uint32_t kIndexDataRecord = 1;

// One parsed "INDX" record: the header record of an index or one of its
// data records, which share the layout. Fields at or beyond the header
// length read as 0, and every block and entry found through an offset must
// lie inside the record. The view points into the record's bytes and lives
// as long as the record stays mapped.
struct IndexRecordView {
  std::span<const uint8_t> bytes;
  uint32_t headerLength = 0;
  uint32_t indexType = 0;
  uint32_t recordKind = 0;
  const uint8_t* idxt = nullptr;  // one big-endian u16 entry offset per entry
  uint32_t entryCount = 0;        // in the header record: the data record count
  uint32_t stringRecordCount = 0;
  bool followingIndex = false;
  uint32_t totalEntries = 0;
  std::span<const uint8_t> ligatures;  // 4 bytes an entry
  int32_t codePage = 0;
  uint32_t language = 0;
  std::span<const uint8_t> name;  // bytes in the index code page (UTF-8 for 65002)
  bool tieBreak = false;
  IndexCollation collation;

  // False (the view cleared) when the bytes are not a sound "INDX" record.
  [[nodiscard]] bool Parse(std::span<const uint8_t> record);
  // What a data record is read by: its kind, key length width and entry
  // table, the rest left unset. Refuses what Parse refuses: a data record
  // is loaded for every record a search passes, and most of its header
  // lies on cache lines nothing else reads.
  [[nodiscard]] bool ParseEntries(std::span<const uint8_t> record);
  void Clear() { *this = IndexRecordView(); }

  // The u32 field at `at`, 0 when it lies at or beyond the header length.
  [[nodiscard]] uint32_t Field(uint32_t at) const;
  [[nodiscard]] bool HasU16KeyLengths() const { return indexType == 3; }

  // Entry `index`: its key and the offset of what follows the key. False
  // when either runs past the record. Inline: searches read many entries.
  [[nodiscard]] bool EntryAt(uint32_t index, KeyBytes& key, uint32_t& afterKey) const {
    if (index >= entryCount) return false;
    const uint64_t at = ReadBigEndian16(idxt + size_t{index} * 2);
    const uint64_t lengthBytes = HasU16KeyLengths() ? 2 : 1;
    if (at + lengthBytes > bytes.size()) return false;
    const uint64_t keyLength = lengthBytes == 2 ? ReadBigEndian16(bytes.data() + at) : bytes[at];
    const uint64_t keyAt = at + lengthBytes;
    if (keyLength > bytes.size() - keyAt) return false;
    key = bytes.subspan(static_cast<size_t>(keyAt), static_cast<size_t>(keyLength));
    afterKey = static_cast<uint32_t>(keyAt + keyLength);
    return true;
  }
  // The key of entry `index`, empty (no data) when unreadable.
  [[nodiscard]] KeyBytes KeyOf(uint32_t index) const {
    KeyBytes key;
    uint32_t afterKey = 0;
    return EntryAt(index, key, afterKey) ? key : KeyBytes();
  }
  // In a header record: the entry count of the data record that entry
  // `index` describes (0 when unreadable).
  [[nodiscard]] uint32_t DataRecordEntryCount(uint32_t index) const;

 private:
  void ReadCodeTables(const RecordBytes& in);
};

}  // namespace nubrio
