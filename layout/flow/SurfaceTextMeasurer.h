#pragma once

#include <cstddef>
#include <memory>

#include "layout/flow/TextMeasurer.h"

namespace nubrio {

class DrawingSurface;

// Measures through a drawing surface, each question inside an update of
// the surface (which gives it its drawing context). The surface keeps the
// font realized as long as nobody selects another, and the ascent and
// descent of the last fonts asked are kept here, with the widths of short
// texts (words, single characters) already measured, so that the words a
// book repeats are measured once.
class SurfaceTextMeasurer : public TextMeasurer {
 public:
  explicit SurfaceTextMeasurer(DrawingSurface& surface) : m_surface(surface) {}

  void SetFont(const FontDescriptor& font) override { m_font = font; }
  [[nodiscard]] std::int32_t MeasureText(std::u16string_view text) override;
  [[nodiscard]] std::int32_t GetFontAscent() override;
  [[nodiscard]] std::int32_t GetFontDescent() override;
  void ForgetWidths() override;

 private:
  struct FontMetrics {
    FontDescriptor font;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    bool known = false;
  };
  static constexpr int kKeptMetrics = 4;
  // Texts up to this long keep their widths, in a table of kWidthSlots.
  static constexpr std::size_t kKeptLength = 15;
  static constexpr std::size_t kWidthSlots = 4096;
  struct KeptWidth {
    FontDescriptor font;
    std::uint8_t length = 0;
    char16_t text[kKeptLength] = {};
    std::int32_t width = -1;
  };

  // The surface in an update with the font selected; null when it has no
  // drawing context.
  [[nodiscard]] DrawingSurface* Begin();
  void End();
  [[nodiscard]] const FontMetrics& Metrics();
  [[nodiscard]] std::int32_t MeasureOnSurface(std::u16string_view text);

  DrawingSurface& m_surface;
  FontDescriptor m_font;
  FontMetrics m_metrics[kKeptMetrics];
  int m_nextMetrics = 0;
  std::unique_ptr<KeptWidth[]> m_widths;
};

}  // namespace nubrio
