#pragma once

// Where the text code gets glyphs and metrics from: a FreeType face at one
// size and rendering mode, or the built-in test face.

#include <cstdint>
#include <vector>

namespace nubrio::platform {

struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap's left edge from the pen position
  int top = 0;   // rows of the bitmap above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;  // rows x width, 0 (none) to 255 (full)
};

struct FaceMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  // Decoration lines: their top row relative to the baseline (positive
  // below it) and their thickness.
  int underlineTop = 1;
  int underlineThickness = 1;
  int strikeTop = 0;
  int strikeThickness = 1;
  bool fixedPitch = false;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  [[nodiscard]] const FaceMetrics& Metrics() const { return m_metrics; }
  // The glyph of a code point. The reference is valid until the next call,
  // since a full cache is emptied to bound its memory.
  [[nodiscard]] virtual const Glyph& GetGlyph(char32_t codePoint) = 0;

 protected:
  FaceMetrics m_metrics;
};

}  // namespace nubrio::platform
