#include "layout/flow/SurfaceTextMeasurer.h"

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

DrawingSurface* SurfaceTextMeasurer::Begin() {
  DrawingSurface* surface = m_surface.BeginUpdate(false);
  if (surface != nullptr) {
    surface->SetFont(m_font);
  }
  return surface;
}

void SurfaceTextMeasurer::End() { m_surface.EndUpdate(); }

std::int32_t SurfaceTextMeasurer::MeasureText(std::u16string_view text) {
  DrawingSurface* surface = Begin();
  Size size;
  const bool measured = surface != nullptr && surface->MeasureText(text.data(), static_cast<std::uint32_t>(text.size()), size);
  End();
  return measured ? size.width : 0;
}

std::int32_t SurfaceTextMeasurer::GetFontAscent() {
  DrawingSurface* surface = Begin();
  const std::int32_t ascent = surface != nullptr ? surface->GetFontAscent() : 0;
  End();
  return ascent;
}

std::int32_t SurfaceTextMeasurer::GetFontDescent() {
  DrawingSurface* surface = Begin();
  const std::int32_t descent = surface != nullptr ? surface->GetFontDescent() : 0;
  End();
  return descent;
}

}  // namespace nubrio
