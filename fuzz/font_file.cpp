// Any bytes as the file of a face that the font options list: the first
// byte is the height asked for (positive a cell height, negative an em
// height, as a font's height is given), the second picks grey or
// monochrome rendering. The face is refused, or its metrics are those of
// a bounded cell and every glyph's picture holds exactly its rows times
// its width.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "platform/font/FreeTypeFace.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// The largest picture a glyph may have at the largest size drawn (512
// pixels), with room for slanted and overhanging shapes.
constexpr long kMaxGlyphSide = 4 * 512;

const std::string& FaceFile() {
  static const std::string path = (fuzz::FuzzFolder("font_file") / "face.ttf").string();
  return path;
}

void CheckGlyph(const platform::Glyph& glyph) {
  Check(glyph.width >= 0 && glyph.rows >= 0 && glyph.width <= kMaxGlyphSide && glyph.rows <= kMaxGlyphSide);
  Check(glyph.coverage.size() == static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::string& path = FaceFile();
  Check(fuzz::WriteWholeFile(path, data + 2, size - 2));
  const int height = static_cast<std::int8_t>(data[0]);
  {
    std::unique_ptr<platform::FreeTypeFace> face = platform::FreeTypeFace::Open(path.c_str(), height, data[1] & 1);
    if (face != nullptr) {
      const platform::FaceMetrics& metrics = face->Metrics();
      Check(metrics.underlineThickness >= 1 && metrics.strikeThickness >= 1);
      for (char32_t codePoint : {U'A', U'g', U' ', U'0', U'\u00e9', U'\u263a', char32_t{0}, char32_t{0x10FFFF}}) {
        CheckGlyph(face->GetGlyph(codePoint));
      }
      for (size_t i = 2; i + 1 < size && i < 34; i += 2) {
        CheckGlyph(face->GetGlyph(static_cast<char32_t>(data[i] << 8 | data[i + 1])));
      }
    }
  }
  platform::FreeTypeFace::ForgetFile(path.c_str());
  return 0;
}
