/*
 * Each number drawn is also the next state, so equal seeds give equal sequences.
 */
#include "core/system/RandomGenerator.h"

#include <bit>

#include "platform/time/Clock.h"

namespace nubrio {

RandomGenerator::RandomGenerator() : m_state(Mix(platform::GetTickCount())) {}

std::uint32_t RandomGenerator::Mix(std::uint32_t x) {
  // Keeps state 0 from staying 0: it becomes 1, then 9, 0x129 and 0x95A9.
  x ^= 1;
  x ^= std::rotl(x, 3);
  x ^= std::rotl(x, 5);
  x ^= std::rotl(x, 7);
  return x;
}

std::uint32_t RandomGenerator::Next() {
  m_state = Mix(m_state);
  return m_state;
}

}  // namespace nubrio
