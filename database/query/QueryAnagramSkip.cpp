// Skipping keys that cannot be anagrams: when a key fails after m of its
// characters could be spelt, every key up to the one that puts a larger
// available letter at the first place that failed fails too. The scan
// jumps there by binary search.
#include <algorithm>

#include "database/query/QueryEvaluator.h"

namespace nubrio {

namespace {

struct Tile {
  std::uint32_t letter;
  std::uint32_t weight;
  std::uint32_t left;
};

}  // namespace

// Jumps are sound only where the index orders keys by the weights of their
// characters: under a weight table for the characters it covers, and
// without one for the lower-case ASCII letters, whose bytes and folded
// forms agree.
bool QueryEvaluator::OrdersLikeWeights(std::uint32_t c) const {
  if (m_regime.weightOrdered) return m_regime.table != nullptr && c < m_regime.count;
  return c >= 'a' && c <= 'z';
}

QueryEvaluator::Skip QueryEvaluator::SkipAnagram(const AnagramSet& set, std::span<const std::uint8_t> key,
                                                 std::uint32_t matched, IndexPosition& target) {
  std::vector<std::uint32_t> chars;
  const std::size_t count = m_regime.CharCount(key);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = m_regime.CharAt(key, i);
    if (m_regime.Weight(c) != 0) chars.push_back(c);
  }
  std::vector<Tile> tiles;
  for (const AnagramSet::Letter& letter : set.Letters()) {
    if (!OrdersLikeWeights(letter.letter)) return Skip::kStep;
    tiles.push_back({letter.letter, letter.weight, letter.count});
  }
  // A key spelt whole failed for its leftover tiles: the keys it begins
  // come next and may pass.
  std::size_t prefix = matched;
  if (prefix >= chars.size()) return Skip::kStep;
  for (std::size_t i = 0; i <= prefix; ++i) {
    if (!OrdersLikeWeights(chars[i])) return Skip::kStep;
  }
  for (;;) {
    for (Tile& tile : tiles) tile.left = 0;
    for (const AnagramSet::Letter& letter : set.Letters()) {
      std::ranges::find(tiles, letter.weight, &Tile::weight)->left = letter.count;
    }
    for (std::size_t i = 0; i < prefix; ++i) {
      auto tile = std::ranges::find(tiles, m_regime.Weight(chars[i]), &Tile::weight);
      if (tile == tiles.end() || tile->left == 0) return Skip::kStep;
      --tile->left;
    }
    const std::uint32_t failing = m_regime.Weight(chars[prefix]);
    auto larger = std::ranges::find_if(tiles, [&](const Tile& t) { return t.left > 0 && t.weight > failing; });
    if (larger != tiles.end()) {
      std::vector<std::uint8_t> probe;
      for (std::size_t i = 0; i < prefix; ++i) m_regime.AppendChar(chars[i], probe);
      m_regime.AppendChar(larger->letter, probe);
      --larger->left;
      // The smallest key that begins so: the letters left in order, as
      // many as a match needs at least.
      std::size_t length = prefix + 1;
      const std::size_t least = set.TileCount() - set.Allowance();
      for (Tile& tile : tiles) {
        for (; tile.left > 0 && length < least; --tile.left, ++length) m_regime.AppendChar(tile.letter, probe);
      }
      IndexSearchOptions options;
      options.raw = true;
      (void)m_table.Search(probe, target, options);
      return target.IsSentinel() ? Skip::kEnd : Skip::kJump;
    }
    if (prefix == 0) return Skip::kEnd;
    --prefix;
  }
}

}  // namespace nubrio
