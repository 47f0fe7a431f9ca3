#include "platform/font/TestFace.h"

#include <algorithm>

namespace nubrio::platform {

namespace {

[[nodiscard]] bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x00A0 || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200B);
}

}  // namespace

TestFace::TestFace(int height) {
  int h = std::max(height, 1);
  int descent = h / 5;
  int advance = (h + 1) / 2;
  m_metrics.ascent = h - descent;
  m_metrics.descent = descent;
  m_metrics.internalLeading = 0;
  m_metrics.averageWidth = advance;
  m_metrics.maxWidth = advance;
  m_metrics.underlineTop = descent > 1 ? 1 : 0;
  m_metrics.underlineThickness = 1;
  m_metrics.strikeTop = -(m_metrics.ascent / 2);
  m_metrics.strikeThickness = 1;
  m_metrics.fixedPitch = true;

  m_blank.advance = advance;
  // The box leaves the cell's last column and first row empty, so that
  // neighbouring glyphs and lines stay apart in pictures.
  m_box.advance = advance;
  m_box.left = 0;
  m_box.width = std::max(advance - 1, 0);
  m_box.top = m_metrics.ascent - 1;
  m_box.rows = std::max(h - 1, 0);
  m_box.coverage.assign(static_cast<size_t>(m_box.width) * static_cast<size_t>(m_box.rows), 255);
}

const Glyph& TestFace::GetGlyph(char32_t codePoint) { return IsBlank(codePoint) ? m_blank : m_box; }

}  // namespace nubrio::platform
