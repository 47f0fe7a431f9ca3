#pragma once

// How the characters of an index's keys weigh: bytes under the "ORDT"
// table (or folded for search without one), or character codes under the
// code weight table, one byte or two (big-endian) wide. A character of
// weight 0 is ignorable; two characters match when their weights are equal.

#include <cstdint>
#include <span>
#include <vector>

#include "book/index/IndexCollation.h"
#include "book/index/KeyComparison.h"

namespace nubrio {

struct WeightRegime {
  const std::uint8_t* table = nullptr;
  std::uint32_t count = 0;
  bool wide = false;  // 16-bit codes
  // The collation orders keys by these weights (so a key range holds the
  // keys between two weight sequences).
  bool weightOrdered = false;

  [[nodiscard]] static WeightRegime Of(const IndexCollation& collation) {
    WeightRegime regime;
    if (collation.codeForm) {
      regime.table = collation.codeWeights;
      regime.count = collation.CodeWeightCount();
      regime.wide = !collation.oneByteCodes;
      regime.weightOrdered = true;
    } else if (collation.byteWeights != nullptr) {
      regime.table = collation.byteWeights;
      regime.count = 256;
      regime.weightOrdered = true;
    }
    return regime;
  }

  [[nodiscard]] std::uint32_t Width() const { return wide ? 2 : 1; }
  [[nodiscard]] std::uint32_t Weight(std::uint32_t c) const {
    return wide ? CodeWeight(c, table, count) : ByteWeight(static_cast<std::uint8_t>(c), table, count);
  }
  [[nodiscard]] std::size_t CharCount(std::span<const std::uint8_t> key) const { return key.size() / Width(); }
  [[nodiscard]] std::uint32_t CharAt(std::span<const std::uint8_t> key, std::size_t i) const {
    return wide ? ReadBigEndian16(key.data() + i * 2) : key[i];
  }
  void AppendChar(std::uint32_t c, std::vector<std::uint8_t>& out) const {
    if (wide) out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
  // The lowest character that is not ignorable.
  [[nodiscard]] std::uint32_t LowestSignificant() const {
    const std::uint32_t limit = wide ? 0x10000 : 0x100;
    for (std::uint32_t c = 1; c < limit; ++c) {
      if (Weight(c) != 0) return c;
    }
    return 'a';
  }
};

}  // namespace nubrio
