/*
 * Checks the tag block that follows an index header and decodes its four-byte entries on demand
 * from the record, which must outlive the table.
 */
#include "book/index/TagTable.h"

#include <bit>

#include "book/decode/RecordBytes.h"

namespace nubrio {

namespace {

constexpr uint32_t kBlockHeaderSize = 12;
constexpr uint32_t kEntrySize = 4;

}  // namespace

uint32_t TagEntry::MaskWidth() const {
  // Mask 0x0C meets both patterns, so it is shifted by 2 to 0x03 and its two low ones give width
  // 2. An empty mask gives 1.
  if ((mask & 0x55) == 0 || (mask & 0xAA) == 0) return 1;
  return static_cast<uint32_t>(std::countr_one(static_cast<uint32_t>(mask) >> MaskShift()));
}

uint32_t TagEntry::MaskShift() const {
  return mask == 0 ? 0 : static_cast<uint32_t>(std::countr_zero(static_cast<uint32_t>(mask)));
}

bool TagTable::Parse(std::span<const uint8_t> record, uint32_t headerLength) {
  *this = TagTable();
  RecordBytes in(record);
  uint32_t blockLength = 0;
  uint32_t controlBytes = 0;
  if (!in.Has(headerLength, kBlockHeaderSize) || !in.HasMagic(headerLength, "TAGX") ||
      !in.ReadBe32(uint64_t{headerLength} + 4, blockLength) ||
      !in.ReadBe32(uint64_t{headerLength} + 8, controlBytes) || blockLength < kBlockHeaderSize ||
      !in.Has(headerLength, blockLength)) {
    return false;
  }
  // Rounds down to whole entries: a block of 30 bytes has 18 after its header, of which 16 are
  // used.
  const uint32_t entryBytes = (blockLength - kBlockHeaderSize) / kEntrySize * kEntrySize;
  std::span<const uint8_t> entries = record.subspan(size_t{headerLength} + kBlockHeaderSize, entryBytes);
  uint32_t ends = 0;
  for (size_t at = 3; at < entries.size(); at += kEntrySize) {
    if (entries[at] != 0) ++ends;
  }
  if (ends != controlBytes) return false;
  m_entries = entries;
  m_controlBytes = controlBytes;
  m_valid = true;
  return true;
}

// The caller keeps index below EntryCount(), as the bytes are read directly.
TagEntry TagTable::Entry(size_t index) const {
  const uint8_t* at = m_entries.data() + index * kEntrySize;
  return {at[0], at[1], at[2], at[3] != 0};
}

}  // namespace nubrio
