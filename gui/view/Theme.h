#pragma once

#include <cstdint>

#include "core/geometry/RgbColor.h"

namespace nubrio {

// The reader's colours and user-interface metrics, which the toolkit reads
// and the reader shell defines and installs.
class Theme {
 public:
  virtual ~Theme() = default;
  // White for an id the table does not hold.
  [[nodiscard]] virtual RgbColor GetColor(std::uint32_t id) const = 0;
  // The metric for the current screen class; 0 for an unknown id.
  [[nodiscard]] virtual std::int32_t GetMetric(std::uint32_t id) const = 0;
};

}  // namespace nubrio
