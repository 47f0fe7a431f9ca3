#pragma once

// The orders of index keys: plain bytes, bytes by a weight table, 16-bit
// codes by a weight table, and the index comparison that picks one of them
// from the collation. Characters beyond a table weigh their search-folded
// form; a weight of 0 makes a character ignorable, skipped on both sides.
// Every comparison answers -1, 0 or 1 and reads only the bytes it is given.

#include <array>
#include <cstdint>
#include <span>

#include "book/index/IndexCollation.h"

namespace nubrio {

using KeyBytes = std::span<const uint8_t>;

// Plain byte order. A limit (non-zero) cuts b to that many bytes. Inline:
// the searches of plain byte keys compare many of them.
[[nodiscard]] inline int CompareBytes(KeyBytes a, KeyBytes b, uint32_t limit) {
  if (limit != 0 && b.size() > limit) b = b.first(limit);
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Every byte folded for search, worked out once: pattern tests weigh each
// character of every key they pass.
[[nodiscard]] const std::array<uint8_t, 256>& SearchFoldedBytes();

// The weight of byte b under a table of n 1-byte weights: the table's
// entry when b < n, else b folded for search.
[[nodiscard]] inline uint32_t ByteWeight(uint8_t b, const uint8_t* table, uint32_t n) {
  return b < n ? table[b] : SearchFoldedBytes()[b];
}
// The weight of code c under a table of n big-endian u16 weights.
[[nodiscard]] uint32_t CodeWeight(uint32_t c, const uint8_t* table, uint32_t n);

// Byte keys by ByteWeight; a limit (non-zero) stops after that many pairs
// of significant characters.
[[nodiscard]] int CompareWeighted(KeyBytes a, KeyBytes b, const uint8_t* table, uint32_t n, uint32_t limit);
// Keys of big-endian u16 codes by CodeWeight; the limit counts codes.
[[nodiscard]] int CompareCodes(KeyBytes a, KeyBytes b, const uint8_t* table, uint32_t n, uint32_t limit);

// The index's own order (limit in bytes); keys equal by weight are then
// ordered by their bytes when the collation keeps binary order.
[[nodiscard]] int CompareKeys(KeyBytes a, KeyBytes b, const IndexCollation& collation, uint32_t limit);
// The same without the order by bytes of keys equal by weight.
[[nodiscard]] int CompareKeyWeights(KeyBytes a, KeyBytes b, const IndexCollation& collation, uint32_t limit);

// Bytes from the first to the last byte whose table value is not 0 (0 when
// there is none; the whole length without a table).
[[nodiscard]] uint32_t TrimmedLength(KeyBytes bytes, const uint8_t* table);

// Orders pattern characters for sorting: by ByteWeight under a 1-byte
// table, by CodeWeight under a 16-bit one, else by value.
struct CharWeightContext {
  const uint8_t* table = nullptr;
  uint32_t count = 0;
  bool wide = false;
};
[[nodiscard]] int CompareCharWeights(uint32_t a, uint32_t b, const CharWeightContext* context);

}  // namespace nubrio
