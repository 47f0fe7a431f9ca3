/*
 * Does the arithmetic on single length words and manages boxes that hold a length and a weight for
 * each side. MergeFrom settles sides by weight, while ReplaceRelative and InheritUnset both look
 * for the step bit, so the one called first normally leaves the other nothing to do.
 */
#include "layout/style/StyleLength.h"

#include <algorithm>
#include <limits>

namespace nubrio {

namespace StyleLength {

std::uint32_t Combine(std::uint32_t a, std::uint32_t b, std::int32_t factor) {
  if (Unit(a) != Unit(b)) {
    return (a & kNumberBits) != 0 ? a : b;
  }
  const std::uint32_t sum = (a & kNumberBits) + (b & kNumberBits) * static_cast<std::uint32_t>(factor);
  return (sum & kNumberBits) | Unit(a);
}

// The product is formed in 64 bits and clamped, so a huge length saturates. Percentages are cut
// toward zero: 50 percent of 301 gives 150. The step bit is ignored, so kAbsent resolves to 0.
std::int32_t Resolve(std::uint32_t length, std::int32_t base, std::int32_t reference) {
  const std::int64_t number = Number(length);
  std::int64_t pixels = 0;
  switch (Unit(length)) {
    case kAbsolute:
      pixels = number;
      break;
    case kRelative:
      pixels = number * base;
      break;
    case kPercent:
      pixels = number * reference / 100;
      break;
    default:
      return 1;
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pixels, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

}  // namespace StyleLength

void FourSided::Fill(std::uint32_t length, std::uint32_t priorityClass, std::uint32_t rank) {
  for (Side& side : m_sides) {
    side = {length, Weight(priorityClass, rank)};
  }
}

void FourSided::SetAll(std::uint32_t length) {
  for (Side& side : m_sides) {
    side.length = length;
  }
}

void FourSided::SetSecondary(std::uint16_t weight) {
  for (Side& side : m_sides) {
    side.weight = weight;
  }
}

void FourSided::MergeFrom(const FourSided& other, std::uint32_t sideMask) {
  if (m_color.IsNone()) {
    m_color = other.m_color;
  }
  for (std::uint32_t i = 0; i < kSides; ++i) {
    if (((sideMask >> i) & 1) == 0) {
      continue;
    }
    const std::uint32_t mine = m_sides[i].weight;
    const std::uint32_t theirs = other.m_sides[i].weight;
    const bool higherRank = (theirs >> 4) > (mine >> 4);
    const bool higherClass = (theirs >> 4) == (mine >> 4) && (theirs & 0xF) > (mine & 0xF);
    // Equal weights keep this object's side. Rank 2 with class 1 beats rank 1 with class 15, as
    // class counts only between equal ranks.
    if (higherRank || higherClass) {
      m_sides[i] = other.m_sides[i];
    }
  }
}

void FourSided::ReplaceRelative(std::uint32_t value) {
  for (Side& side : m_sides) {
    if ((side.length & StyleLength::kStep) != 0) {
      side.length = value;
    }
  }
}

void FourSided::InheritUnset(const FourSided& other) {
  if (m_color.IsNone()) {
    m_color = other.m_color;
  }
  for (std::uint32_t i = 0; i < kSides; ++i) {
    if ((m_sides[i].length & StyleLength::kStep) != 0) {
      // The weight comes along with the length, whereas ReplaceRelative keeps the old weight.
      m_sides[i] = other.m_sides[i];
    }
  }
}

}  // namespace nubrio
