#pragma once

#include <cstdint>

namespace nubrio {

// A colour packed as red | green << 8 | blue << 16, or no colour at all.
struct RgbColor {
  static constexpr std::uint32_t kNone = 0xFF000000;

  std::uint32_t value = 0;
  bool operator==(const RgbColor&) const = default;

  void Set(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    value = red | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16);
  }
  void Get(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const {
    red = static_cast<std::uint8_t>(value);
    green = static_cast<std::uint8_t>(value >> 8);
    blue = static_cast<std::uint8_t>(value >> 16);
  }
  void SetNone() { value = kNone; }
  [[nodiscard]] bool IsNone() const { return value == kNone; }
};

// Each channel weight/total of the way from second to first. A total of 0
// gives first.
[[nodiscard]] RgbColor BlendColours(RgbColor first, RgbColor second, std::uint32_t weight,
                                    std::uint32_t total);

// Compares two colours stored as three bytes r, g, b.
[[nodiscard]] int CompareColourBytes(const std::uint8_t* a, const std::uint8_t* b);

}  // namespace nubrio
