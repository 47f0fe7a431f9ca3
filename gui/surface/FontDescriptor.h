#pragma once

#include <cstdint>

namespace nubrio {

// Size (signed), style flags and face index of a font: the three bytes a
// painter hands the drawing surface.
struct FontDescriptor {
  static constexpr std::uint8_t kBold = 1u << 0;
  static constexpr std::uint8_t kItalic = 1u << 1;
  static constexpr std::uint8_t kUnderline = 1u << 2;
  static constexpr std::uint8_t kStrikeOut = 1u << 3;
  // The high nibble places the text: raised, lowered, or (any other value)
  // on the line; SelectFontSizeFace uses kNormalPosition.
  static constexpr std::uint8_t kRaised = 6;
  static constexpr std::uint8_t kLowered = 7;
  static constexpr std::uint8_t kNormalPosition = 3;

  std::int8_t size = 0;
  std::uint8_t style = 0;
  std::uint8_t face = 0;

  bool operator==(const FontDescriptor&) const = default;
  [[nodiscard]] std::uint8_t Position() const { return static_cast<std::uint8_t>(style >> 4); }
};

}  // namespace nubrio
