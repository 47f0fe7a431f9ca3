#pragma once

// The icons the tools and tests give the paginator: icon N is a square of
// 16 pixels framed in black and filled with ((37 N) mod 256, (91 N) mod 256,
// (53 N) mod 256), so a picture shows which icon went where.

#include <cstdint>

#include "layout/flow/PageIconSource.h"

namespace nubrio {

class BoxIconSource final : public PageIconSource {
 public:
  static constexpr std::int32_t kSide = 16;

  [[nodiscard]] InlineDrawable* CreateIcon(std::uint32_t code) override;
};

}  // namespace nubrio
