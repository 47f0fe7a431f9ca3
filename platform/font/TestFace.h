#pragma once

#include "platform/font/GlyphSource.h"

namespace nubrio::platform {

// The built-in test face: for a height of h pixels every glyph advances
// ceil(h / 2) and is a filled box, ascent h - h / 5, descent h / 5; blank
// characters draw nothing. Line and page breaks computed with it are plain
// numbers, the same on every machine.
class TestFace : public GlyphSource {
 public:
  explicit TestFace(int height);
  [[nodiscard]] const Glyph& GetGlyph(char32_t codePoint) override;

 private:
  Glyph m_box;
  Glyph m_blank;
};

}  // namespace nubrio::platform
