#pragma once

// Conversions between the colour forms the layer meets: COLORREF
// (0x00BBGGRR, what callers pass), XRGB (0x00RRGGBB, the backing stores),
// and the packed 16-bit forms of DIB sections.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

[[nodiscard]] constexpr uint32_t ColorRefToXrgb(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

[[nodiscard]] constexpr COLORREF XrgbToColorRef(uint32_t x) {
  return ((x & 0xFFu) << 16) | (x & 0xFF00u) | ((x >> 16) & 0xFFu);
}

[[nodiscard]] constexpr uint16_t XrgbTo565(uint32_t x) {
  return static_cast<uint16_t>(((x >> 8) & 0xF800u) | ((x >> 5) & 0x07E0u) | ((x >> 3) & 0x001Fu));
}

[[nodiscard]] constexpr uint16_t XrgbTo555(uint32_t x) {
  return static_cast<uint16_t>(((x >> 9) & 0x7C00u) | ((x >> 6) & 0x03E0u) | ((x >> 3) & 0x001Fu));
}

// Expands 5 and 6 bit channels by repeating their top bits, so that full
// intensity stays full intensity and a round trip through 16 bits is stable.
[[nodiscard]] constexpr uint32_t Rgb565ToXrgb(uint16_t v) {
  uint32_t r = (v >> 11) & 0x1Fu;
  uint32_t g = (v >> 5) & 0x3Fu;
  uint32_t b = v & 0x1Fu;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

[[nodiscard]] constexpr uint32_t Rgb555ToXrgb(uint16_t v) {
  uint32_t r = (v >> 10) & 0x1Fu;
  uint32_t g = (v >> 5) & 0x1Fu;
  uint32_t b = v & 0x1Fu;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

// Mixes a colour into a pixel by an 8-bit coverage (255 = all colour).
[[nodiscard]] inline uint32_t BlendXrgb(uint32_t dst, uint32_t src, uint32_t coverage) {
  uint32_t inverse = 255 - coverage;
  uint32_t rb = ((src & 0xFF00FFu) * coverage + (dst & 0xFF00FFu) * inverse + 0x800080u);
  uint32_t g = ((src & 0x00FF00u) * coverage + (dst & 0x00FF00u) * inverse + 0x008000u);
  rb = (rb + ((rb >> 8) & 0xFF00FFu)) >> 8;
  g = (g + ((g >> 8) & 0x00FF00u)) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace nubrio::platform
