#include "reader/frame/ScrollSpeed.h"

#include <algorithm>

namespace nubrio {

void ScrollSpeed::Faster(std::int32_t surfaceHeight) {
  if (interval < 2) {
    // Never below one pixel, even on a surface too small to halve.
    step = std::max(std::min(step + std::max(step / 4, 1), surfaceHeight / 2), 1);
  } else {
    interval = std::max(interval - std::max(interval / 2, 1), 1);
  }
}

void ScrollSpeed::Slower() {
  if (step > 1) {
    step = std::max(step - std::max(step / 4, 1), 1);
  } else {
    interval = std::min(interval + std::max(interval / 2, 1), kLongestInterval);
  }
}

}  // namespace nubrio
