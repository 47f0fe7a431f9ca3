#pragma once

#include "layout/flow/TextMeasurer.h"

namespace nubrio {

class DrawingSurface;

// Measures through a drawing surface, each question inside an update of
// the surface (which gives it its drawing context).
class SurfaceTextMeasurer : public TextMeasurer {
 public:
  explicit SurfaceTextMeasurer(DrawingSurface& surface) : m_surface(surface) {}

  void SetFont(const FontDescriptor& font) override { m_font = font; }
  [[nodiscard]] std::int32_t MeasureText(std::u16string_view text) override;
  [[nodiscard]] std::int32_t GetFontAscent() override;
  [[nodiscard]] std::int32_t GetFontDescent() override;

 private:
  // The surface in an update with the font selected; null when it has no
  // drawing context.
  [[nodiscard]] DrawingSurface* Begin();
  void End();

  DrawingSurface& m_surface;
  FontDescriptor m_font;
};

}  // namespace nubrio
