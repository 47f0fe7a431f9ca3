#pragma once

// What the flow builder and the line metrics ask of the drawing surface:
// select a font, measure text, the font's ascent and descent. The drawing
// surface answers in the program; PlatformTextMeasurer answers from the
// platform's fonts where there is no surface (the tools, the tests).

#include <cstdint>
#include <string_view>

namespace nubrio {

// A font as the layout names it: size in pixels (signed), style flags
// (bold, italic, underline, strike-out, vertical position in the high
// nibble) and the face index of the reader's font table.
struct LayoutFont {
  std::int8_t size = 0;
  std::uint8_t flags = 0;
  std::uint8_t face = 0;
  bool operator==(const LayoutFont&) const = default;
};

class TextMeasurer {
 public:
  TextMeasurer() = default;
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;
  virtual ~TextMeasurer() = default;

  virtual void SetFont(const LayoutFont& font) = 0;
  // The advance of the text in the current font.
  [[nodiscard]] virtual std::int32_t MeasureText(std::u16string_view text) = 0;
  [[nodiscard]] virtual std::int32_t GetFontAscent() = 0;
  [[nodiscard]] virtual std::int32_t GetFontDescent() = 0;
};

}  // namespace nubrio
