#pragma once

// Wildcard patterns over index keys, as the query code builds them from a
// "like" text: segments stored one after another (the text between the
// multi-character wildcards), in which the single-character wildcard
// matches any one character and every other character matches a key
// character of the same weight. Ignorable key characters are skipped
// everywhere. The first segment is anchored at the key's start, the last at
// its end, and the ones between must occur in order in between.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace nubrio {

// A pattern with the prefix its matches share (for the range search of the
// query code).
struct SearchPattern {
  std::vector<uint8_t> prefix;
  std::vector<uint8_t> bytes;              // the segments, one after another
  std::vector<uint8_t> segmentLengths;     // per segment, in bytes (byte patterns)
  std::vector<uint16_t> segmentLengths16;  // per segment, in codes (16-bit patterns)
  uint16_t wildcard = 0;
  uint8_t flags = 0;

  // Everything emptied.
  void Clear();
  // Everything emptied, then the bytes copied as the pattern.
  void SetBytes(std::span<const uint8_t> pattern);
};

// Byte keys weighed by ByteWeight over a table of n entries.
[[nodiscard]] bool MatchPattern(std::span<const uint8_t> pattern, std::span<const uint8_t> segmentLengths,
                                uint8_t wildcard, std::span<const uint8_t> key, const uint8_t* table, uint32_t n);
// Keys and patterns of big-endian u16 codes weighed by CodeWeight.
[[nodiscard]] bool MatchPattern16(std::span<const uint8_t> pattern, std::span<const uint16_t> segmentLengths,
                                  uint16_t wildcard, std::span<const uint8_t> key, const uint8_t* table,
                                  uint32_t n);

// The sum of byte 2 of each 4-byte entry.
[[nodiscard]] uint32_t SumEntryBytes(std::span<const std::array<uint8_t, 4>> entries);

}  // namespace nubrio
