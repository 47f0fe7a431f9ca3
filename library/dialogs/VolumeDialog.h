#pragma once

// The volume bar: a slider from 0 to 32767 over the audio player's volume,
// along its square root, and a close link. Position 0 leaves the volume
// as it was.

#include "library/dialogs/DockedBar.h"

namespace nubrio {

class VolumeDialog final : public DockedBar {
 public:
  static constexpr std::uint16_t kTemplate = 243;
  static constexpr int kSlider = 245;
  static constexpr int kClose = 40178;

  VolumeDialog() : DockedBar(kTemplate) { m_titleId = 5275; }

 protected:
  [[nodiscard]] std::span<const int> ControlIds() const override;
  void InitBar() override;
  [[nodiscard]] int Height(int width) override;
  void Arrange(int width) override;
  [[nodiscard]] bool IsLink(int id) const override { return id == kClose; }
  void OnHScroll(platform::WPARAM wParam, platform::LPARAM lParam) override;
};

}  // namespace nubrio
