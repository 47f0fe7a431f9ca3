#pragma once

// Builds the built-in bitmap font database from Debian's DejaVu faces with
// FreeType: one family, regular, bold and italic at 10, 12, 14, 16, 20 and
// 24 pixels, the characters of Windows-1252 from 0x20 to 0xFF in 16 grey
// levels. The same faces give the same bytes on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace nubrio::fontgen {

enum class FontFamily : std::uint8_t { kSans, kSerif, kMono };

inline constexpr int kPixelSizes[] = {10, 12, 14, 16, 20, 24};
inline constexpr std::uint16_t kFirstCode = 0x20;
inline constexpr std::uint16_t kGlyphCount = 0x100 - kFirstCode;
inline constexpr int kGreyLevels = 16;

// "Nubrio Sans", "Nubrio Serif" or "Nubrio Mono".
[[nodiscard]] const char* FamilyName(FontFamily family);
// The font file of a style, under the system's DejaVu folder.
[[nodiscard]] std::string FaceFile(FontFamily family, bool bold, bool italic);
// The character a Windows-1252 byte stands for; 0 for the bytes it leaves
// undefined.
[[nodiscard]] char32_t Cp1252Character(std::uint8_t byte);
// Coverage 0-255 to one of the 16 grey levels.
[[nodiscard]] constexpr std::uint8_t QuantiseCoverage(std::uint32_t coverage) {
  return static_cast<std::uint8_t>((coverage * (kGreyLevels - 1) + 127) / 255);
}

// The whole database file; false with the reason when a face cannot be
// read.
[[nodiscard]] bool BuildFontDatabase(FontFamily family, std::vector<std::uint8_t>& out, std::string& error);
[[nodiscard]] bool WriteFontDatabase(FontFamily family, const std::string& path, std::string& error);

}  // namespace nubrio::fontgen
