#pragma once

// Length words: a number with its unit in bits 28-29 (absolute, relative to
// a base such as the font size, or a percentage of a reference), bit 30
// for a signed step or an absent value, bit 31 for a signed position.

#include <cstdint>

#include "core/geometry/RgbColor.h"

namespace nubrio {

namespace StyleLength {

inline constexpr std::uint32_t kUnitBits = 0x30000000;
inline constexpr std::uint32_t kAbsolute = 0x00000000;
inline constexpr std::uint32_t kRelative = 0x10000000;  // times the base: the "em"
inline constexpr std::uint32_t kPercent = 0x20000000;
inline constexpr std::uint32_t kInvalidUnit = 0x30000000;
inline constexpr std::uint32_t kStep = 0x40000000;      // a signed step, or no value at all
inline constexpr std::uint32_t kPosition = 0x80000000;  // a signed file position
inline constexpr std::uint32_t kNumberBits = 0x8FFFFFFF;
// A length that is not given.
inline constexpr std::uint32_t kAbsent = kStep;

[[nodiscard]] constexpr std::uint32_t Em(std::uint32_t n) { return kRelative | n; }
[[nodiscard]] constexpr std::uint32_t Unit(std::uint32_t word) { return word & kUnitBits; }
// The number with its sign: bit 31 stands for bits 28-31.
[[nodiscard]] constexpr std::int32_t Number(std::uint32_t word) {
  const std::uint32_t magnitude = word & 0x0FFFFFFF;
  return static_cast<std::int32_t>((word & kPosition) != 0 ? magnitude | 0xF0000000 : magnitude);
}

// With equal units the numbers add as a + b * factor; otherwise a when its
// number is not 0, else b.
[[nodiscard]] std::uint32_t Combine(std::uint32_t a, std::uint32_t b, std::int32_t factor);
// Pixels: absolute as it is, relative times base, percent of reference;
// the invalid unit gives 1.
[[nodiscard]] std::int32_t Resolve(std::uint32_t length, std::int32_t base, std::int32_t reference);

}  // namespace StyleLength

// A value per side of a box (margins, frames, spacing). Each side carries a
// length and a weight whose low 4 bits are a priority class and upper 12
// bits a source rank, so that merging keeps the stronger side.
class FourSided {
 public:
  static constexpr std::uint32_t kSides = 4;
  struct Side {
    std::uint32_t length = 0;
    std::uint16_t weight = 0;
    bool operator==(const Side&) const = default;
  };

  [[nodiscard]] static constexpr std::uint16_t Weight(std::uint32_t priorityClass, std::uint32_t rank) {
    return static_cast<std::uint16_t>((priorityClass & 0xF) | (rank << 4));
  }

  void Fill(std::uint32_t length, std::uint32_t priorityClass, std::uint32_t rank);
  void SetAll(std::uint32_t length);
  void SetSecondary(std::uint16_t weight);
  void SetColor(RgbColor color) { m_color = color; }
  // Takes over the sides selected by the bits of sideMask where the other's
  // side weighs more: a higher rank, or the same rank and a higher class.
  void MergeFrom(const FourSided& other, std::uint32_t sideMask);
  // Every side with a step length (bit 30) becomes value.
  void ReplaceRelative(std::uint32_t value);
  // Every side with a step length (bit 30) takes the other's side; the
  // colour too when this one has none.
  void InheritUnset(const FourSided& other);

  [[nodiscard]] const Side& GetSide(std::uint32_t side) const { return m_sides[side]; }
  [[nodiscard]] RgbColor GetColor() const { return m_color; }
  bool operator==(const FourSided&) const = default;

 private:
  Side m_sides[kSides];
  RgbColor m_color{RgbColor::kNone};
};

}  // namespace nubrio
