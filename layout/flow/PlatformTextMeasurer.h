#pragma once

#include "layout/flow/TextMeasurer.h"
#include "platform/Types.h"

namespace nubrio {

// Measures with the platform's fonts on a memory device context: the
// built-in test face (every glyph ceil(h / 2) wide at height h, ascent
// h - h / 5) or the DejaVu faces (face 2 the fixed-pitch one).
class PlatformTextMeasurer : public TextMeasurer {
 public:
  enum class Faces : std::uint8_t { kTest, kDejaVu };

  explicit PlatformTextMeasurer(Faces faces);
  ~PlatformTextMeasurer() override;

  void SetFont(const LayoutFont& font) override;
  [[nodiscard]] std::int32_t MeasureText(std::u16string_view text) override;
  [[nodiscard]] std::int32_t GetFontAscent() override;
  [[nodiscard]] std::int32_t GetFontDescent() override;

 private:
  Faces m_faces;
  platform::HDC m_dc = nullptr;
  platform::HFONT m_font = nullptr;
  LayoutFont m_current;
  bool m_selected = false;
};

}  // namespace nubrio
