#pragma once

// The soft-key bar of a picture on a page of its own: zooms and the way
// back, each enabled while the picture view can carry its action out.

#include "reader/frame/MenuController.h"

namespace nubrio {

class PictureBar final : public MenuController {
 public:
  static constexpr std::uint32_t kMenuId = 109;

  explicit PictureBar(ReaderController& controller);
  void Refresh() override;
  [[nodiscard]] bool HandleCommand(std::uint32_t command) override;
};

}  // namespace nubrio
