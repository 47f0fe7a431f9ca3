#pragma once

// Draws text in the built-in bitmap fonts into a pixel buffer of 8 or 16
// bits per pixel: load a face, select a size, point the renderer at a
// buffer, then draw runs, underlines and measure. The drawing surface owns
// one and blits its buffer with the font's palette.

#include <cstdint>

#include "gui/surface/BuiltInFontFile.h"

namespace nubrio {

struct GlyphRunExtent {
  std::int32_t leftBearing = 0;   // of the first glyph
  std::int32_t width = 0;         // without the two outer bearings
  std::int32_t rightBearing = 0;  // of the last glyph
  [[nodiscard]] std::int32_t Total() const { return leftBearing + width + rightBearing; }
};

class GlyphRenderer {
 public:
  static constexpr std::int32_t kNoClip = 32767;
  static constexpr std::uint8_t kUnderlineIndex = 255;

  GlyphRenderer() = default;
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // A face name holding a path separator is the database's path; any other
  // name opens the program's own font database. Releases what was loaded.
  [[nodiscard]] bool LoadFace(const char16_t* name);
  [[nodiscard]] bool LoadDatabase(std::unique_ptr<PalmDatabase> database);
  // With a name, the entries of that name compete by size alone; without,
  // the bold and italic flags score too. The largest size not above the
  // request wins. Only depth 8 entries are ever drawn.
  [[nodiscard]] bool SelectSize(const char* name, std::int32_t size, bool bold, bool italic, std::uint8_t depth);
  // The buffer (rows of rowBytes, height rows) of 8 or 16 bits; 16-bit
  // pixels are RGB 5-6-5, high byte first unless littleEndian.
  void SetTarget(std::uint8_t* pixels, std::uint32_t rowBytes, std::uint32_t height, std::uint8_t depth,
                 bool littleEndian);
  void SetClip(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
  // (x, y) is the top left of the run's line.
  void DrawRun(std::int32_t x, std::int32_t y, const char16_t* text, std::uint32_t length, bool underline);
  // The stroke two rows under the baseline of a line whose top is y.
  void DrawUnderline(std::int32_t x1, std::int32_t x2, std::int32_t y);
  [[nodiscard]] GlyphRunExtent Measure(const char16_t* text, std::uint32_t length) const;
  // How many characters fit in maxWidth.
  [[nodiscard]] std::uint32_t FitCount(const char16_t* text, std::uint32_t length, std::int32_t maxWidth) const;
  [[nodiscard]] std::int32_t LineHeight() const { return m_hasEntry ? m_entry.lineHeight : 0; }
  [[nodiscard]] std::int32_t Ascent() const { return m_hasEntry ? m_entry.ascent : 0; }
  [[nodiscard]] const FontSizeEntry* CurrentEntry() const { return m_hasEntry ? &m_entry : nullptr; }
  // Red, green, blue, reserved for each of the 256 indexes; null without a
  // face.
  [[nodiscard]] const std::uint8_t* Palette() const { return m_file.Palette(); }
  [[nodiscard]] std::uint8_t BackgroundIndex() const { return m_background; }
  // Closes the glyph record and, unless kept, the database; the clip
  // becomes "none".
  void Release(bool keepDatabase);

 private:
  void DrawGlyph(const FontGlyph& glyph, std::int32_t left, std::int32_t top);
  void PutPixels(std::int64_t row, std::int32_t column, const std::uint8_t* source, std::int32_t count);
  void BuildWidePalette();

  BuiltInFontFile m_file;
  FontSizeEntry m_entry;
  bool m_hasEntry = false;
  std::uint8_t* m_pixels = nullptr;
  std::uint32_t m_rowBytes = 0;
  std::uint32_t m_rowPixels = 0;
  std::uint32_t m_height = 0;
  std::uint8_t m_depth = 8;
  bool m_littleEndian = false;
  std::int32_t m_clipLeft = 0;
  std::int32_t m_clipRight = kNoClip;
  std::int32_t m_clipTop = 0;
  std::int32_t m_clipBottom = kNoClip;
  std::uint8_t m_background = 0;
  std::uint16_t m_widePalette[256] = {};
};

}  // namespace nubrio
