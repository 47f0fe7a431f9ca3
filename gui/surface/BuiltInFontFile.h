#pragma once

// The built-in bitmap font database: a Palm database whose record 0 ("CLFO")
// holds the palette and the size entries, and whose other records ("GLYT")
// hold the glyphs of one size each. Numbers are big-endian, except a glyph
// record's glyph count, which is little-endian.

#include <cstdint>
#include <memory>
#include <span>

#include "core/palm/PalmDatabase.h"

namespace nubrio {

inline constexpr std::uint32_t kFontHeaderSize = 1360;
inline constexpr std::uint32_t kFontSizeEntrySize = 184;
inline constexpr std::uint32_t kFontGlyphHeaderSize = 8;
inline constexpr std::uint32_t kFontGlyphEntrySize = 12;
inline constexpr std::uint32_t kFontNameOffset = 2;
inline constexpr std::uint32_t kFontNameSize = 60;
inline constexpr std::uint32_t kFontPaletteOffset = 336;

// One size entry as the renderer reads it.
struct FontSizeEntry {
  std::uint8_t lineHeight = 0;
  std::uint8_t ascent = 0;
  std::uint8_t slant = 0;
  std::uint8_t bitsPerPixel = 0;
  std::uint8_t record = 0;
  bool bold = false;
  bool italic = false;
  std::uint8_t pixelSize = 0;
  const std::uint8_t* name = nullptr;  // kFontNameSize bytes
};

// One glyph of a glyph record; pixels are width x height palette indexes.
struct FontGlyph {
  const std::uint8_t* pixels = nullptr;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::int8_t xOffset = 0;
  std::int8_t yOffset = 0;
  std::int8_t leftBearing = 0;
  std::uint8_t advance = 0;
  std::int8_t rightBearing = 0;
};

class BuiltInFontFile {
 public:
  BuiltInFontFile() = default;
  ~BuiltInFontFile();
  BuiltInFontFile(const BuiltInFontFile&) = delete;
  BuiltInFontFile& operator=(const BuiltInFontFile&) = delete;

  // Opens the database read-only and checks its header record. False
  // leaves nothing open.
  [[nodiscard]] bool Open(const char16_t* path);
  // Over bytes held by the caller (fuzzing and tests): record 0 is the
  // header, the others the glyph records.
  [[nodiscard]] bool OpenDatabase(std::unique_ptr<PalmDatabase> database);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_header != nullptr; }

  [[nodiscard]] std::uint32_t SizeEntryCount() const { return m_entryCount; }
  [[nodiscard]] FontSizeEntry SizeEntryAt(std::uint32_t index) const;
  [[nodiscard]] std::uint8_t HighestPaletteIndex() const;
  // 256 entries of red, green, blue, reserved.
  [[nodiscard]] const std::uint8_t* Palette() const;

  // Takes the glyph record of an entry; false when the record is missing or
  // not a glyph record. The glyph count is cut to the entries the record
  // holds.
  [[nodiscard]] bool LoadGlyphRecord(std::uint8_t record);
  void ReleaseGlyphRecord();
  [[nodiscard]] bool HasGlyphRecord() const { return m_glyphs != nullptr; }
  // The glyph for a character by the low byte of its code; false for a
  // character the record lacks and for a glyph whose pixels lie outside it.
  [[nodiscard]] bool GlyphFor(char16_t character, FontGlyph& glyph) const;

 private:
  std::unique_ptr<PalmDatabase> m_database;
  RecordPtr m_header;
  std::uint32_t m_entryCount = 0;
  RecordPtr m_glyphs;
  std::uint16_t m_firstCode = 0;
  std::uint32_t m_glyphCount = 0;
};

}  // namespace nubrio
