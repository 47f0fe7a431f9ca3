#pragma once

// LeadingWeights: the weights a like pattern's matches begin with, for an
// index whose keys lie in byte order. There the keys that begin with them
// do not form one range: each spelling of the letters (either case, an
// accent, ignorable characters before or between them) has a range of its
// own. A scan that meets a key no match can begin as asks for the next
// place where one may begin, and goes there by a binary search, so that
// it visits the ranges that hold keys and nothing between them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nubrio {

class LeadingWeights {
 public:
  // byteWeights: the weight of every byte (0: ignorable); weights: the
  // weights that begin a match, none of them 0.
  void Set(const std::array<std::uint8_t, 256>& byteWeights, std::span<const std::uint8_t> weights);

  [[nodiscard]] bool Empty() const { return m_weights.empty(); }

  // What a scan does at a key that is no match.
  enum class Skip : std::uint8_t {
    kStep,  // a match may begin as the key does: the neighbour is next
    kJump,  // to the bound (below)
    kEnd,   // no key further along can match
  };
  // Forward, the bound is the least bytes greater than the key that a match
  // may begin with; backward, the bytes just past the greatest such bytes
  // below the key: the keys from the key up to the bound (the bound itself
  // only forward) are no match.
  [[nodiscard]] Skip Next(std::span<const std::uint8_t> key, bool forward, std::vector<std::uint8_t>& bound) const;

 private:
  // The number of leading weights a match would have found before each
  // byte of the key, up to the first byte no match can have there; returns
  // that byte's place, or the key's length when there is none.
  [[nodiscard]] std::size_t Follow(std::span<const std::uint8_t> key, std::vector<std::size_t>& found) const;
  // Whether a match that has found `found` weights may have byte b next.
  [[nodiscard]] bool MayFollow(std::uint8_t b, std::size_t found) const {
    const std::uint8_t weight = m_byteWeights[b];
    return weight == 0 || found >= m_weights.size() || weight == m_weights[found];
  }

  std::array<std::uint8_t, 256> m_byteWeights{};
  std::vector<std::uint8_t> m_weights;
};

}  // namespace nubrio
