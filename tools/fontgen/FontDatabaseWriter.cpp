/*
 * Renders DejaVu faces through FreeType into glyph records and packs them as a Palm database. For
 * each pixel size and style one record is built, its line height and ascent are collected, and
 * from these the header record is written last, into the slot kept for it at the front. The
 * database wrapper then adds the record list with offsets. Sizes run outside and styles inside,
 * and the header works out both from an entry's index, so that order must stay the same in both
 * places. Failures come back as false with a message.
 */
#include "tools/fontgen/FontDatabaseWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/text/Cp1252.h"

namespace nubrio::fontgen {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The fixed part ends right after the palette, 336+4*256=1360, and the size entries follow it.
constexpr std::uint32_t kHeaderSize = 1360;
constexpr std::uint32_t kEntrySize = 184;
constexpr std::uint32_t kGlyphEntrySize = 12;
constexpr std::uint32_t kPalmHeaderSize = 78;
constexpr std::uint32_t kPalmEntrySize = 8;

// Overwrites bytes that must already exist, as it never grows the buffer, and keeps just the low
// 16 bits of the value.
void PutBig16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}

void PutBig32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  PutBig16(out, at, value >> 16);
  PutBig16(out, at + 2, value & 0xFFFF);
}

struct Style {
  bool bold;
  bool italic;
};
// WriteHeaderRecord finds the style of entry k as k % 3, so adding or moving a style here means
// changing that arithmetic too.
constexpr Style kStyles[] = {{false, false}, {true, false}, {false, true}};

// Ties FreeType's lifetime to a scope, so early returns still release it. Copying is forbidden
// because two owners would free the same library twice.
class Library {
 public:
  Library() { m_ok = FT_Init_FreeType(&m_library) == 0; }
  ~Library() {
    if (m_ok) {
      FT_Done_FreeType(m_library);
    }
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  [[nodiscard]] bool Ok() const { return m_ok; }
  [[nodiscard]] FT_Library Get() const { return m_library; }

 private:
  FT_Library m_library = nullptr;
  bool m_ok = false;
};

// Limits the value to a signed byte and keeps its two's complement bits, so -3 is stored as 0xFD.
std::uint8_t Signed8(int value) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(value, -128, 127))); }

// One glyph record: "GLYT", first code, count (little-endian), the table
// and the pixels. Line height and ascent come back for the size entry.
bool BuildGlyphRecord(FT_Face face, int pixelSize, std::vector<std::uint8_t>& record, int& lineHeight,
                      int& ascent) {
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    return false;
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const long em = face->units_per_EM;
  if (os2 == nullptr || em <= 0) {
    return false;
  }
  // Scales font units to pixels, rounded to nearest by doubling and adding one em: with an em of
  // 2048 and an ascent of 1901, size 12 gives (45624+2048)/4096=11. Ascent and descent are rounded
  // apart and then added.
  ascent = static_cast<int>((os2->usWinAscent * pixelSize * 2 + em) / (2 * em));
  lineHeight = ascent + static_cast<int>((os2->usWinDescent * pixelSize * 2 + em) / (2 * em));
  const std::uint32_t tableEnd = 8 + kGlyphEntrySize * kGlyphCount;
  record.assign(tableEnd, 0);
  std::memcpy(record.data(), "GLYT", 4);
  // The first code is stored high byte first, but the count after it low byte first.
  PutBig16(record, 4, kFirstCode);
  record[6] = static_cast<std::uint8_t>(kGlyphCount & 0xFF);
  record[7] = static_cast<std::uint8_t>(kGlyphCount >> 8);
  for (std::uint32_t i = 0; i < kGlyphCount; ++i) {
    const std::size_t entry = 8 + kGlyphEntrySize * i;
    // Pixels are appended behind the table, so the current size is where this glyph's pixels will
    // start, counted from the record's start. A glyph without pixels gets the same offset as its
    // successor.
    PutBig32(record, entry, static_cast<std::uint32_t>(record.size()));
    const char32_t character = Cp1252Character(static_cast<std::uint8_t>(kFirstCode + i));
    // A code without a character or glyph keeps zeros for its size, position and advance, so the
    // table still has one entry per code.
    if (character == 0 || FT_Get_Char_Index(face, character) == 0 ||
        FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = std::min<int>(static_cast<int>(bitmap.width), 255);
    // Rows from the top of the line down to the bitmap, negative when the glyph rises above the
    // ascent. What sticks out of the line is cut: with ascent 11, line height 14, a bitmap top of
    // 13 and 14 rows, top is -2, rows 2 to 13 remain and the stored top is 0.
    int top = ascent - slot->bitmap_top;
    int firstRow = std::max(0, -top);
    int lastRow = std::min<int>(static_cast<int>(bitmap.rows), lineHeight - top);
    int rows = std::max(0, lastRow - firstRow);
    record[entry + 4] = static_cast<std::uint8_t>(rows > 0 ? width : 0);
    record[entry + 5] = static_cast<std::uint8_t>(std::min(rows, 255));
    record[entry + 6] = Signed8(slot->bitmap_left);
    record[entry + 7] = Signed8(top + firstRow);
    // The advance is in 64ths of a pixel, so adding 32 before the shift rounds it: 480, or 7.5
    // pixels, gives 8. It is stored before the test for an empty bitmap, so a space keeps its
    // width.
    record[entry + 9] = static_cast<std::uint8_t>(std::clamp<long>((slot->advance.x + 32) >> 6, 0, 255));
    if (rows == 0 || width == 0) {
      record[entry + 4] = 0;
      record[entry + 5] = 0;
      continue;
    }
    // Copies exactly the rows and columns stored in the entry, one byte a pixel. Rows are found by
    // pitch, which can differ from the width, and the copy must happen now because the next load
    // reuses the glyph slot.
    for (int row = firstRow; row < firstRow + std::min(rows, 255); ++row) {
      const unsigned char* in = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (int x = 0; x < width; ++x) {
        record.push_back(QuantiseCoverage(in[x]));
      }
    }
  }
  return true;
}

// Expects the two lists to have equal length and to follow the order in which the glyph records
// were built.
void WriteHeaderRecord(FontFamily family, const std::vector<int>& lineHeights, const std::vector<int>& ascents,
                       std::vector<std::uint8_t>& header) {
  const std::uint32_t entries = static_cast<std::uint32_t>(lineHeights.size());
  header.assign(kHeaderSize + kEntrySize * entries, 0);
  std::memcpy(header.data(), "CLFO", 4);
  PutBig16(header, 328, entries);
  header[333] = kGreyLevels - 1;
  for (int i = 0; i < 256; ++i) {
    // Level 0 is white and each further level 17 darker, so level 15 reaches 255-255=0, black.
    // Palette entries past the grey levels are black too, and the fourth byte of an entry stays 0.
    std::uint8_t grey = i < kGreyLevels ? static_cast<std::uint8_t>(255 - 17 * i) : 0;
    std::memset(header.data() + 336 + 4 * i, grey, 3);
  }
  const char* name = FamilyName(family);
  for (std::uint32_t k = 0; k < entries; ++k) {
    const std::size_t at = kHeaderSize + kEntrySize * k;
    std::memcpy(header.data() + at + 2, name, std::strlen(name));
    header[at + 64] = static_cast<std::uint8_t>(lineHeights[k]);
    header[at + 65] = static_cast<std::uint8_t>(ascents[k]);
    header[at + 67] = 8;
    // The number of the glyph record for this entry, one higher than k because record 0 is the
    // header. For k=4 that is record 5, the second size in bold.
    header[at + 68] = static_cast<std::uint8_t>(k + 1);
    header[at + 69] = kStyles[k % 3].bold ? 1 : 0;
    header[at + 70] = kStyles[k % 3].italic ? 1 : 0;
    header[at + 174] = static_cast<std::uint8_t>(kPixelSizes[k / 3]);
  }
}

// The Palm database around the records, with fixed dates so that every
// run writes the same bytes.
void WrapInDatabase(FontFamily family, const std::vector<std::vector<std::uint8_t>>& records,
                    std::vector<std::uint8_t>& out) {
  const auto count = static_cast<std::uint32_t>(records.size());
  // The two extra bytes are a zero gap between the record list and the first record. With four
  // records the first one starts at 78+32+2=112.
  out.assign(kPalmHeaderSize + kPalmEntrySize * count + 2, 0);
  const char* name = FamilyName(family);
  std::memcpy(out.data(), name, std::strlen(name));
  // Type and creator, four characters each, side by side in the Palm header.
  std::memcpy(out.data() + 60, "FontNubr", 8);
  PutBig32(out, 68, count);
  PutBig16(out, 76, count);
  std::uint32_t offset = static_cast<std::uint32_t>(out.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = kPalmHeaderSize + kPalmEntrySize * i;
    PutBig32(out, entry, offset);
    // The top byte holds the record's attributes and stays zero; the lower three are its unique
    // number.
    PutBig32(out, entry + 4, i & 0xFFFFFF);
    offset += static_cast<std::uint32_t>(records[i].size());
  }
  // Must append in the order of the list above, since the offsets were added up from the sizes in
  // that order.
  for (const std::vector<std::uint8_t>& record : records) {
    out.insert(out.end(), record.begin(), record.end());
  }
}

}  // namespace

// The name goes into both the database header and the size entries, whose fields are filled
// without a length check, so a new name has to stay short.
const char* FamilyName(FontFamily family) {
  switch (family) {
    case FontFamily::kSerif: return "Nubrio Serif";
    case FontFamily::kMono: return "Nubrio Mono";
    case FontFamily::kSans: break;
  }
  return "Nubrio Sans";
}

std::string FaceFile(FontFamily family, bool bold, bool italic) {
  static constexpr const char* kFiles[3][4] = {
      {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"},
      {"DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-BoldItalic.ttf"},
      {"DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Bold.ttf",
       "DejaVuSansMono-BoldOblique.ttf"},
  };
  // The family's enum value picks the row, so its order must be sans, serif, mono. Bold counts 2
  // and italic 1, which puts bold italic in column 3.
  return std::string(kFontFolder) + kFiles[static_cast<int>(family)][(bold ? 2 : 0) + (italic ? 1 : 0)];
}

// Returns 0 for a byte without a character, which makes the glyph loop leave its entry empty.
// Bytes outside 0x80 to 0x9F stand for themselves, apart from 0x7F. Inside that range a table
// entry equal to the byte marks an unassigned code.
char32_t Cp1252Character(std::uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) {
    return byte == 0x7F ? 0 : byte;
  }
  char16_t character = platform::kCp1252UpperRange[byte - 0x80];
  return character == byte ? 0 : character;
}

// The output is touched only after all faces have been rendered, so on failure it is left as it
// was and the error names the cause.
bool BuildFontDatabase(FontFamily family, std::vector<std::uint8_t>& out, std::string& error) {
  Library library;
  if (!library.Ok()) {
    error = "FreeType cannot start";
    return false;
  }
  // Starts with one empty record, the place of the header, whose contents depend on heights known
  // only after the loop.
  std::vector<std::vector<std::uint8_t>> records(1);
  std::vector<int> lineHeights;
  std::vector<int> ascents;
  for (int size : kPixelSizes) {
    for (const Style& style : kStyles) {
      const std::string file = FaceFile(family, style.bold, style.italic);
      FT_Face face = nullptr;
      if (FT_New_Face(library.Get(), file.c_str(), 0, &face) != 0) {
        error = "cannot read " + file;
        return false;
      }
      std::vector<std::uint8_t> record;
      int lineHeight = 0;
      int ascent = 0;
      bool built = BuildGlyphRecord(face, size, record, lineHeight, ascent);
      // Released before the result is looked at, so a failed build frees the face as well.
      FT_Done_Face(face);
      if (!built) {
        error = "cannot size " + file;
        return false;
      }
      records.push_back(std::move(record));
      lineHeights.push_back(lineHeight);
      ascents.push_back(ascent);
    }
  }
  WriteHeaderRecord(family, lineHeights, ascents, records[0]);
  WrapInDatabase(family, records, out);
  return true;
}

bool WriteFontDatabase(FontFamily family, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!BuildFontDatabase(family, bytes, error)) {
    return false;
  }
  // Written beside the target and renamed over it, so that a build that
  // stops half way leaves no torn file.
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the rename, so that the complete file is what gets
    // moved into place.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code code;
  // The form with an error code reports a failure as false like the other steps, instead of
  // throwing.
  std::filesystem::rename(temporary, path, code);
  if (code) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace nubrio::fontgen
