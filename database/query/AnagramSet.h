#pragma once

// AnagramSet: the letters of an "anagram_of" text, counted by weight, with
// blank tiles that stand for any letter and an allowance of tiles that may
// be left over. A key passes when it can be spelt from the tiles and no
// more than the allowance of them remain.

#include <cstdint>
#include <span>
#include <vector>

#include "database/query/WeightRegime.h"

namespace nubrio {

class AnagramSet {
 public:
  struct Letter {
    std::uint32_t letter = 0;  // the first character of that weight met
    std::uint32_t weight = 0;
    std::uint32_t count = 0;
  };

  // Ignorable letters are dropped; the allowance is cut to the tiles there are.
  void Compile(std::span<const std::uint32_t> letters, std::uint32_t allowance, std::uint32_t blanks,
               const WeightRegime& regime);

  // matched: the key's significant characters that could be spelt before
  // the first that could not (all of them when the key passes or has tiles
  // left over).
  [[nodiscard]] bool Test(std::span<const std::uint8_t> key, const WeightRegime& regime, std::uint32_t& matched) const;

  [[nodiscard]] std::span<const Letter> Letters() const { return m_letters; }
  [[nodiscard]] std::uint32_t TileCount() const { return m_tiles; }
  [[nodiscard]] std::uint32_t Allowance() const { return m_allowance; }
  [[nodiscard]] std::uint32_t Blanks() const { return m_blanks; }

 private:
  std::vector<Letter> m_letters;  // by ascending weight
  std::uint32_t m_allowance = 0;
  std::uint32_t m_blanks = 0;
  std::uint32_t m_tiles = 0;  // letters and blanks
  // The working copy of the counts, reused by every test.
  mutable std::vector<std::uint32_t> m_left;
};

}  // namespace nubrio
