#pragma once

#include "gui/view/Theme.h"

namespace nubrio::test {

// The colours and metrics the toolkit's controls read, at their values for
// normal screens or, when large, for screens of 130 dpi and more. Other
// ids answer as the reader's theme does for ids it lacks: white and 0.
class FakeTheme final : public Theme {
 public:
  explicit FakeTheme(bool large = false) : m_large(large) {}
  [[nodiscard]] RgbColor GetColor(std::uint32_t id) const override;
  [[nodiscard]] std::int32_t GetMetric(std::uint32_t id) const override;

 private:
  bool m_large;
};

}  // namespace nubrio::test
