#pragma once

// The rule an HR tag draws: a line across a share of the width it is given,
// with a shadow line one pixel right of and below it.

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "gui/image/InlineDrawable.h"
#include "layout/style/StyleLength.h"

namespace nubrio {

class HorizontalRule : public InlineDrawable {
 public:
  // 95 percent of the width.
  static constexpr std::uint32_t kDefaultLength = StyleLength::kPercent | 95;
  // Wider than any page: the line builder gives it the width there is.
  static constexpr std::int32_t kNaturalWidth = 0x0FFFFFFF;
  static constexpr std::int32_t kNaturalHeight = 4;

  HorizontalRule();

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override;

  // The light colour; the shadow takes it at half brightness.
  void SetColour(RgbColor color);
  void SetLength(std::uint32_t length) { m_length = length; }
  [[nodiscard]] std::uint32_t GetLength() const { return m_length; }
  [[nodiscard]] RgbColor GetLightColour() const { return m_light; }
  [[nodiscard]] RgbColor GetShadowColour() const { return m_shadow; }

  // The light line across rect (the shadow is the same moved one pixel
  // right and down).
  void GetLine(const Rect& rect, Point& from, Point& to) const;

 private:
  std::uint32_t m_length = kDefaultLength;
  RgbColor m_light;
  RgbColor m_shadow;
};

}  // namespace nubrio
