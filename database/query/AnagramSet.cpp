/*
 * Counts letters by weight and tests whether a key can be spelt from them. Compile must come
 * before Test, which spends a copy of the counts, falls back on blanks and refuses the key at the
 * first significant character that neither covers.
 */
#include "database/query/AnagramSet.h"

#include <algorithm>

namespace nubrio {

void AnagramSet::Compile(std::span<const std::uint32_t> letters, std::uint32_t allowance, std::uint32_t blanks,
                         const WeightRegime& regime) {
  m_letters.clear();
  m_tiles = blanks;
  for (std::uint32_t c : letters) {
    const std::uint32_t weight = regime.Weight(c);
    if (weight == 0) continue;
    ++m_tiles;
    // Characters of equal weight share one entry, so they stand for each other in a key.
    auto found = std::ranges::find(m_letters, weight, &Letter::weight);
    if (found != m_letters.end()) {
      ++found->count;
    } else {
      m_letters.push_back({c, weight, 1});
    }
  }
  std::ranges::sort(m_letters, {}, &Letter::weight);
  m_blanks = blanks;
  m_allowance = std::min(allowance, m_tiles);
  m_left.resize(m_letters.size());
}

bool AnagramSet::Test(std::span<const std::uint8_t> key, const WeightRegime& regime, std::uint32_t& matched) const {
  for (std::size_t i = 0; i < m_letters.size(); ++i) m_left[i] = m_letters[i].count;
  std::uint32_t blanks = m_blanks;
  std::uint32_t used = 0;
  matched = 0;
  const std::size_t count = regime.CharCount(key);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t weight = regime.Weight(regime.CharAt(key, i));
    if (weight == 0) continue;
    // Few distinct letters: a straight look is as quick as a search.
    std::size_t at = 0;
    while (at < m_letters.size() && m_letters[at].weight != weight) ++at;
    if (at < m_letters.size() && m_left[at] > 0) {
      --m_left[at];
    } else if (blanks > 0) {
      --blanks;
    } else {
      return false;
    }
    ++used;
    ++matched;
  }
  // Each character used took one tile, so the difference cannot go below 0; 5 tiles and a key of 4
  // leave 1, which passes with an allowance of 1 but not of 0.
  return m_tiles - used <= m_allowance;
}

}  // namespace nubrio
