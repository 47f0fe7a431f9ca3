// Any bytes as a built-in font database file: the renderer refuses it, or
// every size entry it selects draws, underlines, measures and fits text
// inside a buffer of exactly the size it was given.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "gui/surface/GlyphRenderer.h"

namespace {

using namespace nubrio;

const std::string& FontFile() {
  static const std::string path = (nubrio::fuzz::FuzzFolder("font") / "font.prc").string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(FontFile().c_str(), "wb");
  nubrio::fuzz::Check(file != nullptr);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  GlyphRenderer renderer;
  if (!renderer.LoadFace(u"\\font.prc")) {
    return 0;
  }
  static const char16_t kText[] = u"Ag \u00e9\u0141\u20ac\u0000~";
  static constexpr uint32_t kLength = sizeof kText / sizeof kText[0] - 1;
  for (int size : {10, 13, 255}) {
    for (int style : {0, 3}) {
      if (!renderer.SelectSize(nullptr, size, (style & 1) != 0, (style & 2) != 0, 8)) {
        continue;
      }
      const std::int32_t width = 64;
      const std::int32_t height = 32;
      for (uint8_t depth : {8, 16}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * (depth / 8));
        renderer.SetTarget(pixels.data(), static_cast<uint32_t>(width * (depth / 8)), height, depth, false);
        renderer.DrawRun(-3, 0, kText, kLength, true);
        renderer.DrawRun(40, 20, kText, kLength, false);
        renderer.SetClip(5, 50, 3, 28);
        renderer.DrawRun(2, 3, kText, kLength, true);
        renderer.DrawUnderline(-100, 1000, 25);
      }
      GlyphRunExtent extent = renderer.Measure(kText, kLength);
      uint32_t fit = renderer.FitCount(kText, kLength, extent.Total());
      nubrio::fuzz::Check(fit <= kLength);
    }
  }
  return 0;
}
