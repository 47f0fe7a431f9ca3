/*
 * Turns text into pixels from a bitmap font database. Loading a face opens the database,
 * SelectSize picks one size entry and loads its glyph record, and SetTarget supplies the buffer;
 * until an entry is selected, drawing does nothing and measuring gives zero. DrawRun passes the
 * glyphs through DrawGlyph, which leans their rows, to PutPixels, which clips and blends them.
 * DrawRun, Measure and FitCount add up the same three glyph widths, so their positions agree. The
 * 16-bit palette depends on both font and target, so SelectSize and SetTarget each rebuild it.
 */
#include "gui/surface/GlyphRenderer.h"

#include <algorithm>
#include <cstring>

#include "core/files/ApplicationPaths.h"
#include "core/text/TextString.h"

namespace nubrio {

namespace {

bool HasPathSeparator(const char16_t* name) {
  for (const char16_t* p = name; *p != 0; ++p) {
    if (*p == u'\\' || *p == u'/') {
      return true;
    }
  }
  return false;
}

// The stored name is compared over its full fixed width, so a shorter name matches only an entry
// padded with zeros; a longer one is cut to kFontNameSize first.
bool NameMatches(const FontSizeEntry& entry, const char* name) {
  std::uint8_t wanted[kFontNameSize] = {};
  std::size_t length = std::min<std::size_t>(std::strlen(name), kFontNameSize);
  std::memcpy(wanted, name, length);
  return std::memcmp(wanted, entry.name, kFontNameSize) == 0;
}

// Keeps the top 5, 6 and 5 bits: red 255, green 128, blue 0 gives 0xF800 | 0x0400 = 0xFC00.
std::uint16_t Rgb565(const std::uint8_t* rgb) {
  return static_cast<std::uint16_t>(((rgb[0] & 0xF8) << 8) | ((rgb[1] & 0xFC) << 3) | (rgb[2] >> 3));
}

}  // namespace

bool GlyphRenderer::LoadFace(const char16_t* name) {
  Release(false);
  if (name == nullptr || *name == 0) {
    return false;
  }
  if (HasPathSeparator(name)) {
    return m_file.Open(name);
  }
  ApplicationPaths paths;
  TextString path;
  paths.GetTypeFilePath(paths.GetProgramFolderPath(), path);
  return m_file.Open(path.GetWide());
}

bool GlyphRenderer::LoadDatabase(std::unique_ptr<PalmDatabase> database) {
  Release(false);
  return m_file.OpenDatabase(std::move(database));
}

// Asked for 14 among sizes 10, 12 and 16, it takes 12. A failure also closes the database, so the
// face has to be loaded again before another attempt.
bool GlyphRenderer::SelectSize(const char* name, std::int32_t size, bool bold, bool italic, std::uint8_t depth) {
  m_hasEntry = false;
  m_file.ReleaseGlyphRecord();
  std::int64_t chosen = -1;
  std::int32_t chosenSize = -1;
  std::int32_t chosenScore = -1;
  for (std::uint32_t i = 0; i < m_file.SizeEntryCount(); ++i) {
    FontSizeEntry entry = m_file.SizeEntryAt(i);
    if (entry.bitsPerPixel != depth || entry.pixelSize > size) {
      continue;
    }
    std::int32_t score = 0;
    if (name != nullptr) {
      if (!NameMatches(entry, name)) {
        continue;
      }
    } else {
      // Bold outweighs italic: matching only bold scores 8, only italic 1, and both 9, the score
      // an exact match needs.
      score = (entry.bold == bold ? 8 : 0) + (entry.italic == italic ? 1 : 0);
    }
    bool exact = entry.pixelSize == size && (name != nullptr || score == 9);
    if (exact) {
      chosen = i;
      break;
    }
    // Size comes before score, and on a full tie the earlier entry stays.
    if (entry.pixelSize > chosenSize || (entry.pixelSize == chosenSize && score > chosenScore)) {
      chosen = i;
      chosenSize = entry.pixelSize;
      chosenScore = score;
    }
  }
  if (chosen < 0) {
    Release(false);
    return false;
  }
  FontSizeEntry entry = m_file.SizeEntryAt(static_cast<std::uint32_t>(chosen));
  if (!m_file.LoadGlyphRecord(entry.record)) {
    Release(false);
    return false;
  }
  // The entry becomes current only once its glyph record is loaded, so m_hasEntry stands for both.
  m_entry = entry;
  m_hasEntry = true;
  BuildWidePalette();
  return true;
}

// Stores each colour in the target's byte order, whatever the host's, so that pixels can be ANDed
// and copied as raw bytes. Pure red, 0xF800, becomes F8 00, or 00 F8 when little endian. Without a
// palette the old values stay.
void GlyphRenderer::BuildWidePalette() {
  const std::uint8_t* palette = m_file.Palette();
  for (int i = 0; i < 256 && palette != nullptr; ++i) {
    std::uint16_t value = Rgb565(palette + 4 * i);
    std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    if (m_littleEndian) {
      std::swap(bytes[0], bytes[1]);
    }
    std::memcpy(&m_widePalette[i], bytes, 2);
  }
}

// The buffer is only pointed to, so it must outlive the drawing. A depth other than 16 counts as
// 8. The clip is reset to the whole buffer, so SetClip has to follow this call.
void GlyphRenderer::SetTarget(std::uint8_t* pixels, std::uint32_t rowBytes, std::uint32_t height,
                              std::uint8_t depth, bool littleEndian) {
  m_pixels = pixels;
  m_depth = depth == 16 ? 16 : 8;
  m_rowBytes = rowBytes;
  m_rowPixels = m_depth == 16 ? rowBytes / 2 : rowBytes;
  m_height = height;
  m_littleEndian = littleEndian;
  BuildWidePalette();
  m_clipLeft = 0;
  m_clipRight = static_cast<std::int32_t>(std::min<std::uint32_t>(m_rowPixels, kNoClip));
  m_clipTop = 0;
  m_clipBottom = static_cast<std::int32_t>(std::min<std::uint32_t>(m_height, kNoClip));
}

// Right and bottom are exclusive; a clip whose edges meet or cross draws nothing.
void GlyphRenderer::SetClip(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom) {
  auto rowPixels = static_cast<std::int32_t>(std::min<std::uint32_t>(m_rowPixels, kNoClip));
  auto rows = static_cast<std::int32_t>(std::min<std::uint32_t>(m_height, kNoClip));
  m_clipLeft = std::max(left, 0);
  m_clipTop = std::max(top, 0);
  m_clipRight = std::min(right, rowPixels);
  m_clipBottom = std::min(bottom, rows);
}

void GlyphRenderer::PutPixels(std::int64_t row, std::int32_t column, const std::uint8_t* source,
                              std::int32_t count) {
  // The clip keeps inside the buffer, but a clip set before the target
  // may not: the buffer's own edges are checked as well.
  std::int64_t from = std::max<std::int64_t>({column, m_clipLeft, 0});
  std::int64_t to = std::min<std::int64_t>({std::int64_t{column} + count, m_clipRight, m_rowPixels});
  if (row < m_clipTop || row >= m_clipBottom || row < 0 || row >= m_height || from >= to) {
    return;
  }
  // Skips the source pixels cut off at the left: column -3, count 8 and a clip from 0 give from 0
  // and to 5, so reading starts at source + 3.
  const std::uint8_t* in = source + (from - column);
  // Index 0 leaves an 8-bit pixel as it was, since pixels are ORed. The 16-bit branch ANDs
  // instead, so there a white palette entry (0xFFFF) is the one that changes nothing.
  if (m_depth == 8) {
    std::uint8_t* out = m_pixels + static_cast<std::size_t>(row) * m_rowBytes + from;
    for (std::int64_t n = to - from; n > 0; --n) {
      *out++ |= *in++;
    }
    return;
  }
  std::uint8_t* out = m_pixels + static_cast<std::size_t>(row) * m_rowBytes + 2 * from;
  for (std::int64_t n = to - from; n > 0; --n, out += 2) {
    std::uint16_t value;
    std::memcpy(&value, out, 2);
    value = static_cast<std::uint16_t>(value & m_widePalette[*in++]);
    std::memcpy(out, &value, 2);
  }
}

// Leans the glyph by moving lower rows left, spreading slant pixels evenly over lineHeight rows.
// With lineHeight 16 and slant 4 the accumulator starts at 8, reaches 16 after two rows for the
// first shift, then shifts every fourth row.
void GlyphRenderer::DrawGlyph(const FontGlyph& glyph, std::int32_t left, std::int32_t top) {
  const std::int32_t lineHeight = m_entry.lineHeight;
  const std::int32_t slant = m_entry.slant;
  std::int32_t accumulator = lineHeight / 2;
  std::int32_t shift = 0;
  auto step = [&] {
    if (slant == 0 || lineHeight == 0) {
      return;
    }
    accumulator += slant;
    while (accumulator >= lineHeight) {
      accumulator -= lineHeight;
      --shift;
    }
  };
  // The rows above the glyph count too, so that short and tall glyphs of a line lean along the
  // same slope.
  for (std::int32_t row = 0; row < glyph.yOffset; ++row) {
    step();
  }
  for (std::int32_t row = 0; row < glyph.height; ++row) {
    PutPixels(std::int64_t{top} + row, left + shift, glyph.pixels + std::size_t{glyph.width} * row, glyph.width);
    step();
  }
}

void GlyphRenderer::DrawRun(std::int32_t x, std::int32_t y, const char16_t* text, std::uint32_t length,
                            bool underline) {
  if (!m_hasEntry || m_pixels == nullptr || m_entry.bitsPerPixel != 8 || y < m_clipTop || y >= m_clipBottom) {
    return;
  }
  std::int64_t advance = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    FontGlyph glyph;
    // A character without a glyph takes no room, here as in Measure and FitCount.
    if (!m_file.GlyphFor(text[i], glyph)) {
      continue;
    }
    std::int64_t left = x + advance + glyph.xOffset + glyph.leftBearing;
    std::int64_t top = std::int64_t{y} + glyph.yOffset;
    bool overlaps = left < m_clipRight && left + glyph.width > m_clipLeft;
    // The sides are cut by the pixel in PutPixels, but a glyph reaching below the clip is left out
    // whole. The bound of 2^20 keeps the narrowing to 32 bits lossless.
    if (overlaps && top + glyph.height <= m_clipBottom && left > -(1 << 20) && left < (1 << 20)) {
      DrawGlyph(glyph, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top));
    }
    advance += glyph.leftBearing + glyph.advance + glyph.rightBearing;
  }
  if (underline) {
    auto end = static_cast<std::int32_t>(std::clamp<std::int64_t>(x + advance, -(1 << 20), 1 << 20));
    DrawUnderline(x, end, y);
  }
}

void GlyphRenderer::DrawUnderline(std::int32_t x1, std::int32_t x2, std::int32_t y) {
  if (!m_hasEntry || m_pixels == nullptr) {
    return;
  }
  // The stroke covers x1 up to but not including x2 and overwrites what is there instead of
  // blending.
  std::int64_t row = std::int64_t{y} + m_entry.ascent + 2;
  std::int64_t from = std::max<std::int64_t>({x1, m_clipLeft, 0});
  std::int64_t to = std::min<std::int64_t>({x2, m_clipRight, m_rowPixels});
  if (row < m_clipTop || row >= m_clipBottom || row < 0 || row >= m_height || from >= to) {
    return;
  }
  std::uint8_t* out = m_pixels + static_cast<std::size_t>(row) * m_rowBytes;
  if (m_depth == 8) {
    std::memset(out + from, kUnderlineIndex, static_cast<std::size_t>(to - from));
    return;
  }
  for (std::int64_t column = from; column < to; ++column) {
    std::memcpy(out + 2 * column, &m_widePalette[kUnderlineIndex], 2);
  }
}

GlyphRunExtent GlyphRenderer::Measure(const char16_t* text, std::uint32_t length) const {
  GlyphRunExtent extent;
  if (!m_hasEntry) {
    return extent;
  }
  std::int64_t total = 0;
  bool first = true;
  for (std::uint32_t i = 0; i < length; ++i) {
    FontGlyph glyph;
    if (!m_file.GlyphFor(text[i], glyph)) {
      continue;
    }
    if (first) {
      extent.leftBearing = glyph.leftBearing;
      first = false;
    }
    extent.rightBearing = glyph.rightBearing;
    total += glyph.leftBearing + glyph.advance + glyph.rightBearing;
  }
  // Glyphs of 1+6+1 and 1+5+2 total 16; less the outer bearings 1 and 2, the width is 13, and
  // Total() gives 16 again.
  extent.width = static_cast<std::int32_t>(total - extent.leftBearing - extent.rightBearing);
  return extent;
}

std::uint32_t GlyphRenderer::FitCount(const char16_t* text, std::uint32_t length, std::int32_t maxWidth) const {
  if (!m_hasEntry) {
    return 0;
  }
  std::int64_t total = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    FontGlyph glyph;
    if (m_file.GlyphFor(text[i], glyph)) {
      total += glyph.leftBearing + glyph.advance + glyph.rightBearing;
    }
    // The character that overflows is not counted, while an exact fit is: with glyphs 8 wide and
    // maxWidth 20, the sum reaches 24 at index 2, so 2 fit.
    if (total > maxWidth) {
      return i;
    }
  }
  return length;
}

// The pixel target stays set; clearing m_hasEntry is what stops further drawing.
void GlyphRenderer::Release(bool keepDatabase) {
  m_file.ReleaseGlyphRecord();
  if (!keepDatabase) {
    m_file.Close();
  }
  m_hasEntry = false;
  m_clipLeft = 0;
  m_clipTop = 0;
  m_clipRight = kNoClip;
  m_clipBottom = kNoClip;
}

}  // namespace nubrio
