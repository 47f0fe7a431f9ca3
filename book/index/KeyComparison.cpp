/*
 * Orders index keys by character weight or, when the collation has no weight table, by plain
 * bytes. Two small adapters present a key as bytes or as big-endian 16-bit codes to one shared
 * template, so both widths follow the same rules for ignorable characters, limits and characters
 * beyond the table. CompareKeyWeights picks the order from the collation, and CompareKeys adds a
 * byte comparison to settle ties. Apart from the table of folded bytes, built on first use, no
 * state is kept between calls.
 */
#include "book/index/KeyComparison.h"

#include "core/encoding/SearchFolding.h"

namespace nubrio {

namespace {

// Characters of a key one by one, with their weights and whether a table
// weighed them.
struct ByteKey {
  KeyBytes bytes;
  const uint8_t* table;
  uint32_t n;

  [[nodiscard]] size_t Count() const { return bytes.size(); }
  [[nodiscard]] uint32_t Char(size_t i) const { return bytes[i]; }
  [[nodiscard]] uint32_t WeightOf(uint32_t c) const { return ByteWeight(static_cast<uint8_t>(c), table, n); }
  [[nodiscard]] uint32_t Weight(size_t i) const { return WeightOf(Char(i)); }
};

struct CodeKey {
  KeyBytes bytes;
  const uint8_t* table;
  uint32_t n;

  // An odd last byte is not counted, so reading two bytes per code stays inside the key.
  [[nodiscard]] size_t Count() const { return bytes.size() / 2; }
  [[nodiscard]] uint32_t Char(size_t i) const { return ReadBigEndian16(bytes.data() + i * 2); }
  [[nodiscard]] uint32_t WeightOf(uint32_t c) const { return CodeWeight(c, table, n); }
  [[nodiscard]] uint32_t Weight(size_t i) const { return WeightOf(Char(i)); }
};

template <class Key>
void SkipIgnorable(const Key& key, size_t& i) {
  while (i < key.Count() && key.Weight(i) == 0) ++i;
}

// Pairs of significant characters are compared by weight until one differs,
// either key ends, or the limit of pairs is reached. A character that the
// table weighs sorts before one it does not.
template <class Key>
int CompareByWeight(const Key& a, const Key& b, uint32_t limit) {
  if (a.Count() == 0 && b.Count() == 0) return 0;
  size_t i = 0;
  size_t j = 0;
  SkipIgnorable(a, i);
  SkipIgnorable(b, j);
  uint32_t pairs = 0;
  while (i < a.Count() && j < b.Count() && (limit == 0 || pairs < limit)) {
    const uint32_t x = a.Char(i++);
    const uint32_t y = b.Char(j++);
    const uint32_t wx = a.WeightOf(x);
    const uint32_t wy = b.WeightOf(y);
    ++pairs;
    if (wx != wy) {
      // Being in the table outranks the number itself: with n = 128, byte 65 of weight 90 sorts
      // before byte 200 even if that one folds to 60. Equal weights skip this test, so the two
      // kinds can still tie.
      const bool xWeighed = x < a.n;
      const bool yWeighed = y < b.n;
      if (xWeighed != yWeighed) return xWeighed ? -1 : 1;
      return wx < wy ? -1 : 1;
    }
    // Skipping before the ends are tested makes a key with trailing ignorable characters equal to
    // the same key without them.
    SkipIgnorable(a, i);
    SkipIgnorable(b, j);
  }
  const bool aEnded = i >= a.Count();
  // The limit ends b only. With limit 3 and no ignorable characters, "abc" against "abcd" gives 0,
  // but "abcd" against "abcd" gives 1, because a still has a character left.
  const bool bEnded = j >= b.Count() || (limit != 0 && pairs >= limit);
  if (aEnded && bEnded) return 0;
  return aEnded ? -1 : 1;
}

}  // namespace

const std::array<uint8_t, 256>& SearchFoldedBytes() {
  static const std::array<uint8_t, 256> folded = [] {
    std::array<uint8_t, 256> bytes{};
    for (uint32_t b = 0; b < bytes.size(); ++b) {
      // A folded form above 0xFF keeps only its low byte here.
      bytes[b] = static_cast<uint8_t>((IsFoldableChar(b) ? FoldCharForSearch(b) : b) & 0xFFu);
    }
    return bytes;
  }();
  return folded;
}

uint32_t CodeWeight(uint32_t c, const uint8_t* table, uint32_t n) {
  if (c < n) return ReadBigEndian16(table + size_t{c} * 2);
  return IsFoldableChar(c) ? FoldCharForSearch(c) : c;
}

int CompareWeighted(KeyBytes a, KeyBytes b, const uint8_t* table, uint32_t n, uint32_t limit) {
  return CompareByWeight(ByteKey{a, table, n}, ByteKey{b, table, n}, limit);
}

int CompareCodes(KeyBytes a, KeyBytes b, const uint8_t* table, uint32_t n, uint32_t limit) {
  return CompareByWeight(CodeKey{a, table, n}, CodeKey{b, table, n}, limit);
}

int CompareKeyWeights(KeyBytes a, KeyBytes b, const IndexCollation& collation, uint32_t limit) {
  if (collation.codeForm && collation.oneByteCodes) {
    return CompareWeighted(a, b, collation.codeWeights, collation.CodeWeightCount(), limit);
  }
  if (collation.codeForm) {
    // The limit arrives in bytes but pairs of codes are counted, so 6 becomes 3.
    return CompareCodes(a, b, collation.codeWeights, collation.CodeWeightCount(), limit / 2);
  }
  if (collation.byteWeights != nullptr) {
    return CompareWeighted(a, b, collation.byteWeights, 256, limit);
  }
  return CompareBytes(a, b, limit);
}

int CompareKeys(KeyBytes a, KeyBytes b, const IndexCollation& collation, uint32_t limit) {
  int result = CompareKeyWeights(a, b, collation, limit);
  if (result == 0 && collation.keepBinaryOrder) {
    // Here the limit cuts b by raw bytes, ignorable ones included, not by significant pairs.
    result = CompareBytes(a, b, limit);
  }
  return result;
}

uint32_t TrimmedLength(KeyBytes bytes, const uint8_t* table) {
  if (table == nullptr) return static_cast<uint32_t>(bytes.size());
  size_t first = 0;
  while (first < bytes.size() && table[bytes[first]] == 0) ++first;
  // Zero-weight bytes inside the kept range still count: weights 0, 5, 0, 7, 0 give first = 1, end
  // = 4 and length 3.
  size_t end = bytes.size();
  while (end > first && table[bytes[end - 1]] == 0) --end;
  return static_cast<uint32_t>(end - first);
}

int CompareCharWeights(uint32_t a, uint32_t b, const CharWeightContext* context) {
  // Results here are differences, not just -1, 0 or 1, so callers should test the sign.
  if (context == nullptr || context->table == nullptr) {
    return static_cast<int>(static_cast<int64_t>(a) - static_cast<int64_t>(b));
  }
  if (context->wide) {
    return static_cast<int>(CodeWeight(a, context->table, context->count)) -
           static_cast<int>(CodeWeight(b, context->table, context->count));
  }
  return static_cast<int>(ByteWeight(static_cast<uint8_t>(a), context->table, context->count)) -
         static_cast<int>(ByteWeight(static_cast<uint8_t>(b), context->table, context->count));
}

}  // namespace nubrio
