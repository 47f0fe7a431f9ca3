#pragma once

#include <cstdint>
#include <span>

namespace nubrio {

// The tag table ("TAGX") of an index, right after its header record's
// header: which tags an entry may carry, how many values each has, and the
// control byte and bit mask that say whether (and how often) a tag is there.
// Each entry whose end flag is set closes the group of tags that one
// control byte governs.
struct TagEntry {
  uint8_t tag = 0;
  uint8_t valuesPerEntry = 0;
  uint8_t mask = 0;
  bool endsGroup = false;

  // Masks with no bit in common with 0x55, or none with 0xAA, are one bit
  // wide; any other counts the run of set bits from its lowest one.
  [[nodiscard]] uint32_t MaskWidth() const;
  [[nodiscard]] uint32_t MaskShift() const;
};

class TagTable {
 public:
  // False (the table empty) when the block is missing, does not fit the
  // record, or its end flags do not count its control bytes.
  [[nodiscard]] bool Parse(std::span<const uint8_t> record, uint32_t headerLength);

  [[nodiscard]] bool IsValid() const { return m_valid; }
  [[nodiscard]] uint32_t ControlByteCount() const { return m_controlBytes; }
  [[nodiscard]] size_t EntryCount() const { return m_entries.size() / 4; }
  [[nodiscard]] TagEntry Entry(size_t index) const;

 private:
  std::span<const uint8_t> m_entries;
  uint32_t m_controlBytes = 0;
  bool m_valid = false;
};

}  // namespace nubrio
