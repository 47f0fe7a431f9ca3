#include "database/query/LeadingWeights.h"

namespace nubrio {

void LeadingWeights::Set(const std::array<std::uint8_t, 256>& byteWeights, std::span<const std::uint8_t> weights) {
  m_byteWeights = byteWeights;
  m_weights.assign(weights.begin(), weights.end());
}

std::size_t LeadingWeights::Follow(std::span<const std::uint8_t> key, std::vector<std::size_t>& found) const {
  found.clear();
  std::size_t weights = 0;
  for (std::size_t at = 0; at < key.size(); ++at) {
    found.push_back(weights);
    if (!MayFollow(key[at], weights)) return at;
    if (m_byteWeights[key[at]] != 0 && weights < m_weights.size()) ++weights;
  }
  found.push_back(weights);
  return key.size();
}

// A key that departs from the weights at byte j shares its first p bytes
// (p <= j) with the keys nearest to it that may match: those that go on
// with another byte a match may have there. Fewer than j bytes in common
// hold fewer weights than a match begins with, so such a shorter key is
// no match itself.
LeadingWeights::Skip LeadingWeights::Next(std::span<const std::uint8_t> key, bool forward,
                                          std::vector<std::uint8_t>& bound) const {
  std::vector<std::size_t> found;
  const std::size_t off = Follow(key, found);
  if (off == key.size()) return Skip::kStep;
  for (std::size_t place = off + 1; place-- > 0;) {
    const std::uint8_t was = key[place];
    const std::size_t weights = found[place];
    if (forward) {
      for (unsigned b = was + 1u; b < 256; ++b) {
        if (MayFollow(static_cast<std::uint8_t>(b), weights)) {
          bound.assign(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(place));
          bound.push_back(static_cast<std::uint8_t>(b));
          return Skip::kJump;
        }
      }
    } else {
      for (unsigned b = was; b-- > 0;) {
        if (MayFollow(static_cast<std::uint8_t>(b), weights)) {
          bound.assign(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(place));
          bound.push_back(static_cast<std::uint8_t>(b + 1));
          return Skip::kJump;
        }
      }
    }
  }
  return Skip::kEnd;
}

}  // namespace nubrio
