#include "platform/font/FreeTypeFace.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace nubrio::platform {

namespace {

// The largest pixel size drawn; larger requests are drawn at this size, so
// a hostile size cannot make glyph bitmaps of unbounded memory.
constexpr int kMaxPixelSize = 512;
// The widest and tallest glyph picture drawn: room for slanted and
// overhanging shapes at the largest size.
constexpr unsigned kMaxGlyphSide = 4 * kMaxPixelSize;

// A font file mapped into memory: FreeType reads the tables and glyphs it
// needs straight from the file's pages, and nothing is copied.
struct FontFile {
  const FT_Byte* bytes = nullptr;
  size_t size = 0;
};

struct FreeTypeState {
  FT_Library library = nullptr;
  // Font files are mapped once and shared by every size of the face; they
  // stay mapped for the life of the process.
  std::map<std::string, FontFile> files;

  FreeTypeState() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
    }
  }
};

// Lives as long as the process: faces held by fonts that outlive static
// destruction must never find their library gone.
FreeTypeState& State() {
  static auto* state = new FreeTypeState();
  return *state;
}

// Files larger than this are no font the layer draws.
constexpr off_t kMaxFontFileBytes = off_t{64} << 20;

FontFile MapFile(const char* path) {
  FontFile file;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return file;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxFontFileBytes) {
    void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      file.bytes = static_cast<const FT_Byte*>(mapped);
      file.size = static_cast<size_t>(info.st_size);
    }
  }
  close(fd);
  return file;
}

const FontFile* LoadFile(const char* path) {
  FreeTypeState& state = State();
  auto found = state.files.find(path);
  if (found == state.files.end()) {
    found = state.files.emplace(path, MapFile(path)).first;
  }
  return found->second.bytes != nullptr ? &found->second : nullptr;
}

[[nodiscard]] int Scale(long fontUnits, int pixels, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(fontUnits) * pixels / unitsPerEm));
}

}  // namespace

std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(const char* path, int height, bool monochrome) {
  FreeTypeState& state = State();
  const FontFile* file = state.library != nullptr ? LoadFile(path) : nullptr;
  if (file == nullptr) {
    return nullptr;
  }
  std::unique_ptr<FreeTypeFace> face(new FreeTypeFace());
  if (FT_New_Memory_Face(state.library, file->bytes, static_cast<FT_Long>(file->size), 0, &face->m_face) != 0) {
    face->m_face = nullptr;
    return nullptr;
  }
  if (face->m_face->units_per_EM == 0) {
    return nullptr;
  }
  face->m_monochrome = monochrome;
  face->ComputeMetrics(height);
  return face;
}

void FreeTypeFace::ForgetFile(const char* path) { State().files.erase(path); }

FreeTypeFace::~FreeTypeFace() {
  if (m_face != nullptr) {
    FT_Done_Face(m_face);
  }
}

// Cell metrics follow the platform's rules: the face's Windows ascent and
// descent divide a positive (cell) height, and scale from the em size for a
// negative one.
void FreeTypeFace::ComputeMetrics(int height) {
  int unitsPerEm = m_face->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
  long ascender = os2 != nullptr ? os2->usWinAscent : m_face->ascender;
  long descender = os2 != nullptr ? os2->usWinDescent : -m_face->descender;
  if (ascender + descender <= 0) {
    ascender = unitsPerEm;
    descender = 0;
  }
  int cell = 0;
  int em = 0;
  if (height > 0) {
    cell = std::min(height, kMaxPixelSize);
    em = std::max(1, Scale(cell, unitsPerEm, static_cast<int>(ascender + descender)));
    m_metrics.ascent = Scale(ascender, cell, static_cast<int>(ascender + descender));
    m_metrics.descent = cell - m_metrics.ascent;
  } else {
    em = std::clamp(-height, 1, kMaxPixelSize);
    m_metrics.ascent = Scale(ascender, em, unitsPerEm);
    m_metrics.descent = Scale(descender, em, unitsPerEm);
    cell = m_metrics.ascent + m_metrics.descent;
  }
  FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(em));
  m_metrics.internalLeading = std::max(0, cell - em);
  m_metrics.averageWidth = Scale(os2 != nullptr ? os2->xAvgCharWidth : unitsPerEm / 2, em, unitsPerEm);
  m_metrics.maxWidth = Scale(m_face->max_advance_width, em, unitsPerEm);
  m_metrics.underlineThickness = std::max(1, Scale(m_face->underline_thickness, em, unitsPerEm));
  m_metrics.underlineTop = std::clamp(Scale(-m_face->underline_position, em, unitsPerEm) -
                                          m_metrics.underlineThickness / 2,
                                      1, std::max(1, m_metrics.descent - m_metrics.underlineThickness));
  long strikePosition = os2 != nullptr && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : unitsPerEm / 4;
  long strikeSize = os2 != nullptr && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : m_face->underline_thickness;
  m_metrics.strikeThickness = std::max(1, Scale(strikeSize, em, unitsPerEm));
  m_metrics.strikeTop = -Scale(strikePosition, em, unitsPerEm);
  m_metrics.fixedPitch = FT_IS_FIXED_WIDTH(m_face);
}

void FreeTypeFace::Render(char32_t codePoint, Glyph& glyph) {
  FT_UInt index = FT_Get_Char_Index(m_face, codePoint);
  FT_Int32 flags = FT_LOAD_RENDER | (m_monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(m_face, index, flags) != 0 && (index == 0 || FT_Load_Glyph(m_face, 0, flags) != 0)) {
    return;
  }
  FT_GlyphSlot slot = m_face->glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  // A damaged face can ask for a picture of any size, or give one in a
  // pixel format these rows do not read: such a glyph advances and shows
  // nothing.
  const bool readable = bitmap.pixel_mode == FT_PIXEL_MODE_MONO || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  if (!readable || bitmap.pitch < 0 || bitmap.width > kMaxGlyphSide || bitmap.rows > kMaxGlyphSide) {
    return;
  }
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  const size_t width = bitmap.width;
  const size_t size = width * bitmap.rows;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    // Grey rows are the picture's own bytes: each is copied whole, and
    // nothing is cleared first only to be written over.
    glyph.coverage.clear();
    glyph.coverage.reserve(size);
    for (int y = 0; y < glyph.rows; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      glyph.coverage.insert(glyph.coverage.end(), row, row + width);
    }
    return;
  }
  glyph.coverage.assign(size, 0);
  for (int y = 0; y < glyph.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = glyph.coverage.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) {
      if ((row[x >> 3] & (0x80 >> (x & 7))) != 0) {
        out[x] = 255;
      }
    }
  }
}

const Glyph& FreeTypeFace::GetGlyph(char32_t codePoint) {
  auto found = m_cache.find(codePoint);
  if (found != m_cache.end()) {
    return found->second;
  }
  if (m_cache.size() >= kMaxCachedGlyphs || m_cachedBytes >= kMaxCachedBytes) {
    m_cache.clear();
    m_cachedBytes = 0;
  }
  Glyph& glyph = m_cache[codePoint];
  Render(codePoint, glyph);
  m_cachedBytes += glyph.coverage.size() + sizeof(Glyph);
  return glyph;
}

}  // namespace nubrio::platform
