#pragma once

// Fonts: CreateFontIndirectW over the face map, their metrics, and the
// layer option that draws every font with the test face.

#include <memory>

#include "platform/font/FontTypes.h"
#include "platform/font/GlyphSource.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"

namespace nubrio::platform {

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::kFont) {}
  LOGFONTW logFont;
  // Resolved at first use, and again when the test-face option changes.
  std::shared_ptr<GlyphSource> glyphs;
  bool resolvedWithTestFace = false;
};

// When set, every font is drawn with the test face, whatever its name.
void SetTestFaceOverride(bool enabled);
[[nodiscard]] bool TestFaceOverride();

// The cell height used for a LOGFONT height of 0.
[[nodiscard]] int DefaultFontHeight();

[[nodiscard]] HFONT CreateFontIndirectW(const LOGFONTW* logFont);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

// The font selected into a context (the stock font when none is).
[[nodiscard]] FontObject& SelectedFont(const DeviceContext& dc);
[[nodiscard]] GlyphSource& FontGlyphs(FontObject& font);
void FillTextMetrics(FontObject& font, TEXTMETRICW& metrics);

}  // namespace nubrio::platform
