#pragma once

#include <cstdint>
#include <span>

#include "book/index/IndexPosition.h"
#include "book/index/TagTable.h"

namespace nubrio {

class IndexReader;

// The tag values of one entry. After the key an entry holds one control
// byte per tag group, then a length integer for each tag whose multi-bit
// mask is fully set in its control byte, then the data of the present tags
// in table order: forward variable-length integers. A tag walk that would
// leave the entry's record ends there.
class IndexEntryReader {
 public:
  static constexpr uint32_t kNoTag = 255;

  explicit IndexEntryReader(IndexReader& reader);

  // The reader is open and its tag table sound.
  [[nodiscard]] bool IsValid() const;
  // Loads the entry at the position and starts its tag walk.
  [[nodiscard]] bool Seek(const IndexPosition& position);
  // Starts the tag walk of the entry loaded.
  void StartEntry();

  // The next tag of the table (absent tags give a data length of 0), or
  // kNoTag when the tags are exhausted, a length integer is 0 or the data
  // would leave the record.
  [[nodiscard]] uint32_t NextTag(uint32_t& dataLength, uint32_t& valuesPerEntry);
  // Walks from the entry's start to the tag; false when it is not there.
  [[nodiscard]] bool FindTag(uint32_t tag, uint32_t& dataLength, uint32_t& valuesPerEntry);
  // Up to values.size() values of the current tag (values past its data
  // read as 0); consume moves past them. False when no byte is left.
  [[nodiscard]] bool ReadValues(std::span<uint32_t> values, bool consume);
  [[nodiscard]] bool ReadValue(uint32_t& value);
  // Values in the current tag's data, divided by values per entry.
  [[nodiscard]] uint32_t CountTagValueGroups(uint32_t valuesPerEntry) const;
  // In the tag's sorted values: the first not below keyValue, moved by
  // skip values, then up to values.size() values. The count read.
  [[nodiscard]] uint32_t ReadTagValues(uint32_t keyValue, uint32_t tag, std::span<uint32_t> values, int32_t skip);
  // When the entry at the position has the tag with a first value v below
  // the index's entry count, the position becomes entry v.
  [[nodiscard]] bool FollowLinkTag(IndexPosition& position, uint32_t tag);
  // Follows tag 25, then tag 22; the reader ends on the final entry. True
  // when either moved.
  [[nodiscard]] bool ResolveLinks(IndexPosition& position);

  // The data of the current tag (for callers that decode it themselves).
  [[nodiscard]] std::span<const uint8_t> CurrentTagData() const;

 private:
  [[nodiscard]] bool TagFitsAt(size_t at, uint32_t& length) const;
  [[nodiscard]] uint32_t ValueCountOf(const TagEntry& entry, uint8_t control) const;
  [[nodiscard]] bool HasLengthInteger(const TagEntry& entry, uint8_t control) const;
  [[nodiscard]] size_t SkipValues(size_t at, uint32_t count) const;

  IndexReader* m_reader;
  TagTable m_tags;
  bool m_valid = false;
  std::span<const uint8_t> m_entry;  // from the first control byte to the record's end
  size_t m_lengthAt = 0;             // the next length integer
  size_t m_dataAt = 0;               // where the next tag's data starts
  size_t m_tagIndex = 0;             // the next tag entry to look at
  uint32_t m_group = 0;              // control byte of that entry
  bool m_exhausted = true;
  size_t m_tagStart = 0;  // the current tag's data
  size_t m_tagLength = 0;
  size_t m_readAt = 0;
  bool m_hasTag = false;
};

}  // namespace nubrio
