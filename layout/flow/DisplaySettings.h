#pragma once

// How pages are shown: the estimates' character size, colours, line
// spacing, the default alignment and the look of annotation marks.

#include <cstdint>

#include "core/geometry/RgbColor.h"

namespace nubrio {

struct DisplaySettings {
  std::int8_t fontSize = 16;  // pixels; the character size of the estimates
  std::uint8_t secondByte = 0;
  RgbColor colors[3] = {RgbColor{RgbColor::kNone}, RgbColor{RgbColor::kNone}, RgbColor{RgbColor::kNone}};
  std::uint32_t words[2] = {0, 0};
  // Extra line spacing in quarters of a text line.
  std::int32_t lineSpacing = 0;
  RgbColor textColor{0};
  RgbColor pageColor{0xFFFFFF};
  // The alignment of blocks that set none.
  std::uint8_t defaultAlignment = 1;
  // Highlight colour and default note style of annotation marks.
  std::uint32_t markWords[3] = {0x00FFFF, 0, 0x21};
};

}  // namespace nubrio
