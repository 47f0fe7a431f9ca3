/*
 * Mixes two colours as a weighted average of their channels, and compares colours stored as bytes.
 */
#include "core/geometry/RgbColor.h"

#include <algorithm>

#include "core/encoding/Encoding.h"

namespace nubrio {

RgbColor BlendColours(RgbColor first, RgbColor second, std::uint32_t weight, std::uint32_t total) {
  if (total == 0) {
    return first;
  }
  // Without this limit, total - weight would wrap below zero.
  weight = std::min(weight, total);
  std::uint8_t from[3];
  std::uint8_t to[3];
  first.Get(from[0], from[1], from[2]);
  second.Get(to[0], to[1], to[2]);
  std::uint8_t mixed[3];
  for (int channel = 0; channel < 3; ++channel) {
    // Channel values 200 and 100 with weight 1 of 4 give (200 + 300) / 4 = 125, rounded down.
    const std::uint64_t sum =
        std::uint64_t{from[channel]} * weight + std::uint64_t{to[channel]} * (total - weight);
    mixed[channel] = static_cast<std::uint8_t>(sum / total);
  }
  RgbColor out;
  out.Set(mixed[0], mixed[1], mixed[2]);
  return out;
}

int CompareColourBytes(const std::uint8_t* a, const std::uint8_t* b) { return CompareMemory(a, b, 3); }

}  // namespace nubrio
