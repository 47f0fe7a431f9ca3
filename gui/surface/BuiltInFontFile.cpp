/*
 * Reads a bitmap font from a Palm database. OpenDatabase checks the header record and keeps it for
 * the size entries and the palette; an entry's record number then goes to LoadGlyphRecord, which
 * holds one glyph record at a time for GlyphFor. Pointers handed out lead into the held records,
 * so names and palette last until Close, and glyph pixels until another glyph record is loaded or
 * released.
 */
#include "gui/surface/BuiltInFontFile.h"

#include <cstring>

#include "core/files/OpenFlags.h"

namespace nubrio {

namespace {

std::uint32_t ReadBig16(const std::uint8_t* p) { return static_cast<std::uint32_t>((p[0] << 8) | p[1]); }

std::uint32_t ReadBig32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

BuiltInFontFile::~BuiltInFontFile() { Close(); }

bool BuiltInFontFile::Open(const char16_t* path) {
  Close();
  PalmOpenError error = PalmOpenError::kNone;
  std::unique_ptr<PalmDatabase> database =
      PalmDatabase::Open(path, OpenFlag::kRead, DatabaseCreator{}, DatabaseType{}, &error);
  return database != nullptr && OpenDatabase(std::move(database));
}

bool BuiltInFontFile::OpenDatabase(std::unique_ptr<PalmDatabase> database) {
  Close();
  if (database == nullptr || database->GetRecordCount() == 0) {
    return false;
  }
  RecordPtr header = database->GetRecord(0, false);
  if (header == nullptr || header->GetSize() < kFontHeaderSize || std::memcmp(header->Lock(), "CLFO", 4) != 0) {
    return false;
  }
  std::uint32_t count = ReadBig16(header->Lock() + 328);
  // The whole size table must lie within the record: 3 entries need 1360 + 3 * 184 = 1912 bytes.
  // SizeEntryAt relies on this and checks only the index.
  if (count == 0 || std::uint64_t{header->GetSize()} < kFontHeaderSize + std::uint64_t{kFontSizeEntrySize} * count) {
    return false;
  }
  // Members are set only after the checks have passed, so a refused database leaves the object
  // closed.
  m_database = std::move(database);
  m_header = std::move(header);
  m_entryCount = count;
  return true;
}

void BuiltInFontFile::Close() {
  // The records are let go before the database they were read from.
  ReleaseGlyphRecord();
  m_header.reset();
  m_database.reset();
  m_entryCount = 0;
}

FontSizeEntry BuiltInFontFile::SizeEntryAt(std::uint32_t index) const {
  FontSizeEntry entry;
  // A closed file or an index past the end gives an entry of zeros with a null name.
  if (m_header == nullptr || index >= m_entryCount) {
    return entry;
  }
  const std::uint8_t* p = m_header->Lock() + kFontHeaderSize + kFontSizeEntrySize * index;
  entry.name = p + kFontNameOffset;
  entry.lineHeight = p[64];
  entry.ascent = p[65];
  entry.slant = p[66];
  entry.bitsPerPixel = p[67];
  entry.record = p[68];
  entry.bold = p[69] != 0;
  entry.italic = p[70] != 0;
  entry.pixelSize = p[174];
  return entry;
}

std::uint8_t BuiltInFontFile::HighestPaletteIndex() const {
  return m_header != nullptr ? m_header->Lock()[333] : 0;
}

const std::uint8_t* BuiltInFontFile::Palette() const {
  return m_header != nullptr ? m_header->Lock() + kFontPaletteOffset : nullptr;
}

bool BuiltInFontFile::LoadGlyphRecord(std::uint8_t record) {
  ReleaseGlyphRecord();
  if (m_database == nullptr || record >= m_database->GetRecordCount()) {
    return false;
  }
  RecordPtr glyphs = m_database->GetRecord(record, false);
  // An entry that names record 0 fails here, since that record carries the header's tag.
  if (glyphs == nullptr || glyphs->GetSize() < kFontGlyphHeaderSize || std::memcmp(glyphs->Lock(), "GLYT", 4) != 0) {
    return false;
  }
  const std::uint8_t* p = glyphs->Lock();
  m_firstCode = static_cast<std::uint16_t>(ReadBig16(p + 4));
  std::uint32_t count = static_cast<std::uint32_t>(p[6] | (p[7] << 8));
  // A record of 100 bytes has room for (100 - 8) / 12 = 7 entries, so a stated count of 10 becomes
  // 7. The size check above keeps the subtraction from wrapping.
  std::uint32_t fits = (glyphs->GetSize() - kFontGlyphHeaderSize) / kFontGlyphEntrySize;
  m_glyphCount = count < fits ? count : fits;
  m_glyphs = std::move(glyphs);
  return true;
}

void BuiltInFontFile::ReleaseGlyphRecord() {
  m_glyphs.reset();
  m_glyphCount = 0;
  m_firstCode = 0;
}

bool BuiltInFontFile::GlyphFor(char16_t character, FontGlyph& glyph) const {
  if (m_glyphs == nullptr) {
    return false;
  }
  // Only the low byte of the code counts: the faces hold one 8-bit range.
  auto index = static_cast<std::uint16_t>((character & 0xFF) - m_firstCode);
  // With first code 32 and 224 glyphs, 'A' (65) gives index 33. Code 10 wraps to 65514 in 16 bits,
  // so this one comparison refuses codes below the range as well as above it.
  if (index >= m_glyphCount) {
    return false;
  }
  const std::uint8_t* record = m_glyphs->Lock();
  const std::uint8_t* entry = record + kFontGlyphHeaderSize + std::size_t{kFontGlyphEntrySize} * index;
  std::uint64_t offset = ReadBig32(entry);
  std::uint64_t bytes = std::uint64_t{entry[4]} * entry[5];
  // The offset counts from the start of the record, not from the end of the table. The sum is made
  // in 64 bits, so an offset near the 32-bit limit cannot wrap and pass.
  if (offset + bytes > m_glyphs->GetSize()) {
    return false;
  }
  glyph.pixels = record + offset;
  glyph.width = entry[4];
  glyph.height = entry[5];
  glyph.xOffset = static_cast<std::int8_t>(entry[6]);
  glyph.yOffset = static_cast<std::int8_t>(entry[7]);
  glyph.leftBearing = static_cast<std::int8_t>(entry[8]);
  glyph.advance = entry[9];
  glyph.rightBearing = static_cast<std::int8_t>(entry[10]);
  return true;
}

}  // namespace nubrio
