/*
 * Turns text styles into fonts and colours and passes them to the measurer and surface, when those
 * are set. Sizes are worked out from the settings at each call, so a changed font size counts from
 * the next call.
 */
#include "layout/flow/SurfaceStyles.h"

#include "gui/surface/DrawingSurface.h"
#include "layout/flow/TextMeasurer.h"

namespace nubrio {

SurfaceStyles::SurfaceStyles(const DisplaySettings& settings)
    : m_settings(settings), m_defaultStyle(MakeDefaultStyle()), m_baseStyle(m_defaultStyle) {
  m_linkColor.Set(0, 0, 255);
}

FontDescriptor SurfaceStyles::StyleFont(const TextStyle& style) const {
  return FontDescriptor{static_cast<std::int8_t>(m_settings.fontSize + style.sizeStep), style.flags,
                        style.face};
}

std::int32_t SurfaceStyles::StyleFontSize(const TextStyle& style) const {
  // Narrowed just as in StyleFont, so the size reported is the one the font carries: 12 with a
  // step of 2 gives 14.
  return static_cast<std::int8_t>(m_settings.fontSize + style.sizeStep);
}

void SurfaceStyles::SelectStyleFont(const TextStyle& style) {
  if (m_measurer != nullptr) {
    m_measurer->SetFont(StyleFont(style));
  }
}

void SurfaceStyles::SelectStyleColor(RgbColor color) {
  if (m_surface != nullptr) {
    m_surface->SetTextColor(color.IsNone() ? m_settings.textColor : color);
  }
}

std::uint8_t SurfaceStyles::ResolveFace(std::u16string_view /*name*/) {
  // The reader's font table resolves face names; without one every face is
  // the default face.
  return 0;
}

}  // namespace nubrio
