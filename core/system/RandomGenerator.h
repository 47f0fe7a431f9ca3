#pragma once

#include <cstdint>

namespace nubrio {

// The script's Math.random: a 32-bit state stirred by rotations.
class RandomGenerator {
 public:
  // Seeded from the tick count.
  RandomGenerator();
  void SetSeed(std::uint32_t seed) { m_state = seed; }
  [[nodiscard]] std::uint32_t Next();

  // x ^= 1, then x ^= rotl(x, 3), rotl(x, 5), rotl(x, 7) in turn.
  [[nodiscard]] static std::uint32_t Mix(std::uint32_t x);

 private:
  std::uint32_t m_state = 0;
};

}  // namespace nubrio
