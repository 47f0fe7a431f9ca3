#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace nubrio {

// Entries that may end a text record after its text: for each bit k >= 1 of
// the book's trailing-entry flags one entry (the lowest bit's entry last),
// each ending with its own total size as a backward variable-length integer.
// UTF-8 books also end the text with a multibyte trailer: the bytes of the
// last character that continue into the next record, then a byte whose low
// four bits count them. Every size is checked against the record.

// (last byte & 15) + 1 for code page 65001, else 0 (0 for an empty record).
[[nodiscard]] uint32_t GetMultibyteTrailerSize(std::span<const uint8_t> record, int32_t codePage);

// The backward integer ending just before `end`: the last byte holds the
// lowest 7 bits, the byte with bit 7 set is its first; at most 4 bytes.
[[nodiscard]] uint32_t ReadBackwardVarint(std::span<const uint8_t> data, size_t end, uint32_t& byteCount);

// Total size of the entries of flag bits 1-31; none when they claim more
// bytes than the record holds.
[[nodiscard]] std::optional<uint32_t> GetTrailingEntriesSize(std::span<const uint8_t> record, uint32_t flags);

// Entries plus the multibyte trailer; none when they do not fit the record.
[[nodiscard]] std::optional<uint32_t> GetTrailingSize(std::span<const uint8_t> record, uint32_t flags,
                                                      int32_t codePage);

// The payload of the entry of the one wanted flag bit (without its size),
// or none when the bit is not in the flags or the entries do not fit.
[[nodiscard]] std::optional<std::span<const uint8_t>> FindTrailingEntry(std::span<const uint8_t> record,
                                                                        uint32_t flags, uint32_t wantedBit);

// Forward integers: 7-bit groups, most significant first, the byte with
// bit 7 set is the last; at most 8 bytes. Returns the bytes used, 0 when
// nothing is available.
[[nodiscard]] size_t DecodeVarint(std::span<const uint8_t> data, uint32_t& value);
// Writes the forward form; 0 when the buffer is too short.
[[nodiscard]] size_t EncodeVarint(std::span<uint8_t> buffer, uint32_t value);

// One item of an index trailing entry (see the reader's index look-ups).
struct TrailingItem {
  bool placed = false;  // control bit 1: value A and B place the item, else the offset moves on
  int32_t offset = 0;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  uint32_t count = 1;
  uint32_t third = 0xFFFFFFFF;
};
// Returns the bytes used, 0 when the item is cut short.
[[nodiscard]] size_t ParseTrailingItem(std::span<const uint8_t> data, TrailingItem& item);

}  // namespace nubrio
