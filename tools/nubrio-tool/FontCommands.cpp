// nubrio-tool fontdb writes a built-in font database; nubrio-tool glyphs
// sets a text in one with the toolkit's glyph renderer and prints the size
// entry chosen, the run's width and, when asked, its pixels.
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gui/surface/GlyphRenderer.h"
#include "platform/backend/Utf8.h"
#include "tools/fontgen/FontDatabaseWriter.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The arguments may come in any order. An unknown face, a second path or an unknown option clears
// out and stops the loop, so the one check for an empty out below covers bad arguments as well as
// a missing path. Status 2 means wrong usage, 1 a database that could not be written.
int RunFontdb(ToolInvocation& call) {
  fontgen::FontFamily family = fontgen::FontFamily::kSans;
  std::string out;
  for (size_t i = 0; i < call.args.size(); ++i) {
    const std::string& arg = call.args[i];
    if (arg == "--face" && i + 1 < call.args.size()) {
      const std::string& face = call.args[++i];
      if (face == "sans") {
        family = fontgen::FontFamily::kSans;
      } else if (face == "serif") {
        family = fontgen::FontFamily::kSerif;
      } else if (face == "mono") {
        family = fontgen::FontFamily::kMono;
      } else {
        out.clear();
        break;
      }
    } else if (out.empty() && !arg.starts_with("--")) {
      out = arg;
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    call.err << "usage: nubrio-tool fontdb [--face sans|serif|mono] OUT\n";
    return 2;
  }
  std::string error;
  if (!fontgen::WriteFontDatabase(family, out, error)) {
    call.err << "nubrio-tool fontdb: " << error << '\n';
    return 1;
  }
  return 0;
}

struct GlyphsOptions {
  std::string font;
  int size = 0;
  bool bold = false;
  bool italic = false;
  bool dump = false;
  std::string text;
  bool haveText = false;
};

// Fills options from left to right and returns false for arguments that cannot be used; options
// may then be half filled, so the caller must not go on with it. The font, a size and TEXT are
// required, the flags are not.
bool ParseGlyphsOptions(const std::vector<std::string>& args, GlyphsOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--font" && hasValue) {
      options.font = args[++i];
    } else if (arg == "--size" && hasValue) {
      const std::string& value = args[++i];
      // from_chars must consume the whole value: 12 is taken, 12px stops at the p and is refused,
      // and so are 0 and 256.
      auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), options.size);
      if (code != std::errc() || end != value.data() + value.size() || options.size < 1 || options.size > 255) {
        return false;
      }
    } else if (arg == "--bold") {
      options.bold = true;
    } else if (arg == "--italic") {
      options.italic = true;
    } else if (arg == "--dump") {
      options.dump = true;
    } else if (!options.haveText) {
      // The first argument that no branch above takes is TEXT, and a second one fails the parse.
      // haveText keeps track instead of the text itself, so that an empty TEXT still counts as
      // given.
      options.text = arg;
      options.haveText = true;
    } else {
      return false;
    }
  }
  return !options.font.empty() && options.size > 0 && options.haveText;
}

// Draws the run into a buffer of one byte per pixel, width bytes to a row, and prints each row as
// a line of hex digits. It needs a size already selected in the renderer and the width measured
// for the same text; a run without width prints nothing.
void DumpRun(GlyphRenderer& renderer, const std::u16string& text, std::int32_t width, std::ostream& out) {
  const std::int32_t height = renderer.LineHeight();
  if (width <= 0 || height <= 0) {
    return;
  }
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  renderer.SetTarget(pixels.data(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 8, false);
  renderer.DrawRun(0, 0, text.data(), static_cast<std::uint32_t>(text.size()), false);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::int32_t y = 0; y < height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < width; ++x) {
      // Just the low four bits are shown, which keeps the index inside the 16 digits: a pixel of
      // 10 prints as A.
      row += kDigits[pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 15];
    }
    out << row << '\n';
  }
}

int RunGlyphs(ToolInvocation& call) {
  GlyphsOptions options;
  if (!ParseGlyphsOptions(call.args, options)) {
    call.err << "usage: nubrio-tool glyphs --font FILE --size N [--bold] [--italic] [--dump] TEXT\n";
    return 2;
  }
  GlyphRenderer renderer;
  std::u16string path = DevicePathOfHostFile(options.font);
  if (!renderer.LoadFace(path.c_str())) {
    call.err << "nubrio-tool glyphs: " << options.font << " is not a font database\n";
    return 1;
  }
  // The order matters: the face is loaded, then a size is picked, and after that the entry and the
  // width are asked for. Finding no entry is reported on call.out, not call.err, though the status
  // is still 1.
  if (!renderer.SelectSize(nullptr, options.size, options.bold, options.italic, 8)) {
    call.out << "no size entry\n";
    return 1;
  }
  const FontSizeEntry* entry = renderer.CurrentEntry();
  call.out << "entry " << int{entry->pixelSize} << " bold " << (entry->bold ? 1 : 0) << " italic "
           << (entry->italic ? 1 : 0) << " line " << int{entry->lineHeight} << " ascent " << int{entry->ascent}
           << '\n';
  std::u16string text = platform::Utf8ToUtf16(options.text);
  std::int32_t width = renderer.Measure(text.data(), static_cast<std::uint32_t>(text.size())).Total();
  call.out << "width " << width << '\n';
  if (options.dump) {
    DumpRun(renderer, text, width, call.out);
  }
  return 0;
}

const CommandRegistrar kFontdb{{"fontdb", "[--face sans|serif|mono] OUT",
                                "writes the built-in bitmap font database from the DejaVu faces", &RunFontdb}};
const CommandRegistrar kGlyphs{{"glyphs", "--font FILE --size N [--bold] [--italic] [--dump] TEXT",
                                "sets a text in a built-in font database: size entry, width, pixels",
                                &RunGlyphs}};

}  // namespace
}  // namespace nubrio::tool
