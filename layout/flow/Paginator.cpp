#include "layout/flow/Paginator.h"

#include "layout/flow/TextMeasurer.h"

namespace nubrio {

Paginator::Paginator() : m_defaultStyle(MakeDefaultStyle()), m_baseStyle(m_defaultStyle) {
  m_linkColor.Set(0, 0, 255);
}

Paginator::~Paginator() = default;

void Paginator::SetDisplaySettings(const DisplaySettings& settings) {
  m_settings = settings;
  for (RgbColor& color : m_settings.colors) {
    color.SetNone();
  }
}

FontDescriptor Paginator::StyleFont(const TextStyle& style) const {
  return FontDescriptor{static_cast<std::int8_t>(m_settings.fontSize + style.sizeStep), style.flags, style.face};
}

void Paginator::SelectStyleFont(const TextStyle& style) {
  if (m_measurer != nullptr) {
    m_measurer->SetFont(StyleFont(style));
  }
}

std::int32_t Paginator::StyleFontSize(const TextStyle& style) const {
  return static_cast<std::int8_t>(m_settings.fontSize + style.sizeStep);
}

std::uint8_t Paginator::ResolveFace(std::u16string_view /*name*/) {
  // The reader's font table resolves face names; without one every face is
  // the default face.
  return 0;
}

}  // namespace nubrio
