#pragma once

// Text styles on the surface: the font and colour a text style draws and
// measures in at the display settings' size, the default and body styles
// pages start from, and what tag styles ask of their owner (link colour
// and underline, heading breaks, face names). The flow builder, line and
// table layout and the painter reach them here, not through the pages.

#include <cstdint>
#include <string_view>

#include "core/geometry/RgbColor.h"
#include "gui/surface/FontDescriptor.h"
#include "layout/flow/DisplaySettings.h"
#include "layout/style/StyleRecord.h"
#include "layout/style/TagStyle.h"

namespace nubrio {

class DrawingSurface;
class TextMeasurer;

class SurfaceStyles : public StyleOwner {
 public:
  // The settings are read at every call (not owned).
  explicit SurfaceStyles(const DisplaySettings& settings);
  SurfaceStyles(const SurfaceStyles&) = delete;
  SurfaceStyles& operator=(const SurfaceStyles&) = delete;

  // Where fonts are selected for measuring and colours for drawing (neither
  // owned; each may be null).
  void SetMeasurer(TextMeasurer* measurer) { m_measurer = measurer; }
  void SetSurface(DrawingSurface* surface) { m_surface = surface; }
  [[nodiscard]] TextMeasurer* GetMeasurer() const { return m_measurer; }

  [[nodiscard]] FontDescriptor StyleFont(const TextStyle& style) const;
  [[nodiscard]] std::int32_t StyleFontSize(const TextStyle& style) const;
  void SelectStyleFont(const TextStyle& style);
  // No colour is the settings' text colour.
  void SelectStyleColor(RgbColor color);

  [[nodiscard]] const StyleRecord& GetDefaultStyle() const { return m_defaultStyle; }
  // The style of the BODY of every page; finding the body sets it.
  [[nodiscard]] const StyleRecord& GetBaseStyle() const { return m_baseStyle; }
  [[nodiscard]] StyleRecord& BaseStyle() { return m_baseStyle; }

  // StyleOwner
  [[nodiscard]] RgbColor LinkColor() const override { return m_linkColor; }
  [[nodiscard]] bool UnderlineLinks() const override { return m_underlineLinks; }
  [[nodiscard]] bool HeadingBreak() const override { return m_headingBreak; }
  [[nodiscard]] std::uint8_t ResolveFace(std::u16string_view name) override;

 private:
  const DisplaySettings& m_settings;
  TextMeasurer* m_measurer = nullptr;
  DrawingSurface* m_surface = nullptr;
  StyleRecord m_defaultStyle;
  StyleRecord m_baseStyle;
  RgbColor m_linkColor;
  bool m_underlineLinks = true;
  bool m_headingBreak = false;
};

}  // namespace nubrio
