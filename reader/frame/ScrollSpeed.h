#pragma once

// The auto-scroll speed: pixels per tick and the tick's period. Speeding up
// first shortens the period down to 1 ms and only then takes larger steps
// (at most half the surface); slowing down undoes it the other way round,
// down to 1 pixel and then up to 1000 ms.

#include <cstdint>

namespace nubrio {

struct ScrollSpeed {
  static constexpr std::int32_t kInitialStep = 1;
  static constexpr std::int32_t kInitialInterval = 50;
  static constexpr std::int32_t kLongestInterval = 1000;

  std::int32_t step = kInitialStep;
  std::int32_t interval = kInitialInterval;

  void Faster(std::int32_t surfaceHeight);
  void Slower();
};

}  // namespace nubrio
