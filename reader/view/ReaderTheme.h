#pragma once

// The reader's colours and user-interface metrics: a metric has a value for
// normal screens and one for high-resolution screens (130 or more pixels
// per logical inch across).

#include <cstdint>

#include "gui/view/Theme.h"

namespace nubrio {

class ReaderTheme final : public Theme {
 public:
  // 0 for a metric the table does not hold.
  [[nodiscard]] static std::int32_t Metric(std::uint32_t id);
  // White for a colour the table does not hold.
  [[nodiscard]] static RgbColor Color(std::uint32_t id);
  [[nodiscard]] static bool IsHighResolution();

  [[nodiscard]] RgbColor GetColor(std::uint32_t id) const override { return Color(id); }
  [[nodiscard]] std::int32_t GetMetric(std::uint32_t id) const override { return Metric(id); }
};

}  // namespace nubrio
