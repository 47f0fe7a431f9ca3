#pragma once

// What the flow builder and the line metrics ask of the drawing surface:
// select a font, measure text, the font's ascent and descent. Keeping the
// layout's needs this narrow lets the tests count what it asks.

#include <cstdint>
#include <string_view>

#include "gui/surface/FontDescriptor.h"

namespace nubrio {

class TextMeasurer {
 public:
  TextMeasurer() = default;
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;
  virtual ~TextMeasurer() = default;

  virtual void SetFont(const FontDescriptor& font) = 0;
  // The advance of the text in the current font.
  [[nodiscard]] virtual std::int32_t MeasureText(std::u16string_view text) = 0;
  [[nodiscard]] virtual std::int32_t GetFontAscent() = 0;
  [[nodiscard]] virtual std::int32_t GetFontDescent() = 0;
  // Widths kept from earlier questions no longer hold (the faces changed).
  virtual void ForgetWidths() {}
};

}  // namespace nubrio
