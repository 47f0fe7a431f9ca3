// nubrio-tool picture: decodes a GIF or BMP file with the toolkit's own
// decoder, at a chosen depth and scale, and prints its header, probes of
// the decoded pixels, and optionally the colours as a PPM file.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "gui/image/GifImage.h"
#include "tools/nubrio-tool/FileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// 256 MiB, which also keeps the file's size within the 32 bits that Init is given.
constexpr std::uint64_t kMaxPictureBytes = 256ull << 20;

struct PictureOptions {
  std::string path;
  int depth = 8;
  bool scaled = false;
  std::uint16_t scaleWidth = 0;
  std::uint16_t scaleHeight = 0;
  bool transparent = false;
  std::vector<std::pair<int, int>> probes;
  std::string ppm;
};

// Splits at the first separator and wants both numbers to fill their side: "640x480" gives 640 and
// 480, while "640x" and "640x480px" fail. A minus sign is accepted, so callers check the range. On
// failure a or b may already have been changed.
bool ParsePair(const std::string& text, char separator, int& a, int& b) {
  size_t at = text.find(separator);
  if (at == std::string::npos) {
    return false;
  }
  auto [end1, code1] = std::from_chars(text.data(), text.data() + at, a);
  auto [end2, code2] = std::from_chars(text.data() + at + 1, text.data() + text.size(), b);
  return code1 == std::errc() && end1 == text.data() + at && code2 == std::errc() &&
         end2 == text.data() + text.size();
}

// An option that lacks its value, an unknown option and a second file name all end in the last
// branch and fail.
bool ParseOptions(const std::vector<std::string>& args, PictureOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--transparent") {
      options.transparent = true;
    } else if (arg == "--depth" && hasValue) {
      const std::string& value = args[++i];
      if (value != "1" && value != "2" && value != "4" && value != "8" && value != "16") {
        return false;
      }
      // Cannot throw, since the value is one of the five words compared above.
      options.depth = std::stoi(value);
    } else if (arg == "--scale" && hasValue) {
      int width = 0;
      int height = 0;
      // The upper limit is what the 16-bit scale fields can hold.
      if (!ParsePair(args[++i], 'x', width, height) || width < 1 || height < 1 || width > 65535 ||
          height > 65535) {
        return false;
      }
      options.scaled = true;
      options.scaleWidth = static_cast<std::uint16_t>(width);
      options.scaleHeight = static_cast<std::uint16_t>(height);
    } else if (arg == "--probe" && hasValue) {
      int x = 0;
      int y = 0;
      if (!ParsePair(args[++i], ',', x, y)) {
        return false;
      }
      options.probes.emplace_back(x, y);
    } else if (arg == "--ppm" && hasValue) {
      options.ppm = args[++i];
    } else if (options.path.empty() && !arg.starts_with("--")) {
      options.path = arg;
    } else {
      return false;
    }
  }
  return !options.path.empty();
}

void PrintHeader(const GifImage& image, std::ostream& out) {
  std::string transparent = image.TransparentIndex() == GifImage::kNoTransparency
                                ? "none"
                                : std::to_string(image.TransparentIndex());
  if (image.Format() == PictureFormat::kGif) {
    out << "gif " << image.Width() << 'x' << image.Height() << " colours " << image.PaletteCount()
        << " interlaced " << (image.IsInterlaced() ? 1 : 0) << " transparent " << transparent << '\n';
    return;
  }
  out << "bmp " << image.Width() << 'x' << image.Height() << " bits " << int{image.BitsPerIndex()}
      << " compression " << static_cast<std::uint32_t>(image.Compression()) << " colours " << image.PaletteCount()
      << " top-down " << (image.IsTopDown() ? 1 : 0) << " transparent " << transparent << '\n';
}

// A decoded picture in the layout the decoder wrote it.
struct Decoded {
  int width = 0;
  int height = 0;
  int depth = 8;
  std::uint32_t stride = 0;
  std::vector<std::uint8_t> pixels;

  // Does not check x and y: PrintProbe tests them first and WritePpm stays within the size. Pixels
  // of 16 bits are read high byte first.
  [[nodiscard]] std::uint32_t ValueAt(int x, int y) const {
    const std::uint8_t* row = pixels.data() + static_cast<size_t>(y) * stride;
    if (depth == 16) {
      return static_cast<std::uint32_t>((row[2 * x] << 8) | row[2 * x + 1]);
    }
    if (depth == 8) {
      return row[x];
    }
    // Packed pixels start at the high bits of a byte. At depth 2, x = 5 starts at bit 10, so byte
    // 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
    std::uint32_t bit = static_cast<std::uint32_t>(x) * depth;
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
  }

  // The colour a pixel stands for.
  void ColourAt(const GifImage& image, int x, int y, std::uint8_t rgb[3]) const {
    std::uint32_t value = ValueAt(x, y);
    if (depth == 8) {
      image.GetPaletteColour(value, rgb);
    } else if (depth == 16) {
      // Splits 5-6-5 bits and widens each part by repeating its top bits below, so the full range
      // is reached: red 31 becomes 248 | 7 = 255, and 0 stays 0.
      std::uint32_t r = value >> 11;
      std::uint32_t g = (value >> 5) & 63;
      std::uint32_t b = value & 31;
      rgb[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
      rgb[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
      rgb[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
    } else {
      // Spreads the levels evenly from black to white: at depth 2 the value 2 gives 2 * 255 / 3 =
      // 170.
      auto grey = static_cast<std::uint8_t>(value * 255 / ((1u << depth) - 1));
      rgb[0] = rgb[1] = rgb[2] = grey;
    }
  }
};

void PrintProbe(const GifImage& image, const Decoded& decoded, int x, int y, std::ostream& out) {
  out << "probe " << x << ',' << y << " = ";
  // A probe outside the decoded size, negative ones included, is reported here and never reaches
  // the pixel buffer.
  if (x < 0 || y < 0 || x >= decoded.width || y >= decoded.height) {
    out << "outside\n";
    return;
  }
  char text[16];
  // Only depth 8 goes through the palette to a colour; the other depths print the stored value
  // itself.
  if (decoded.depth == 8) {
    std::uint8_t rgb[3];
    decoded.ColourAt(image, x, y, rgb);
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  } else if (decoded.depth == 16) {
    std::snprintf(text, sizeof text, "0x%04X", decoded.ValueAt(x, y));
  } else {
    std::snprintf(text, sizeof text, "%u", decoded.ValueAt(x, y));
  }
  out << text << '\n';
}

// Writes a binary PPM: a text header, then three bytes per pixel with no padding between rows. The
// depth does not matter here because ColourAt turns each pixel into 8-bit RGB.
bool WritePpm(const GifImage& image, const Decoded& decoded, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << decoded.width << ' ' << decoded.height << "\n255\n";
  std::vector<char> row(static_cast<size_t>(decoded.width) * 3);
  for (int y = 0; y < decoded.height; ++y) {
    for (int x = 0; x < decoded.width; ++x) {
      std::uint8_t rgb[3];
      decoded.ColourAt(image, x, y, rgb);
      row[3 * x] = static_cast<char>(rgb[0]);
      row[3 * x + 1] = static_cast<char>(rgb[1]);
      row[3 * x + 2] = static_cast<char>(rgb[2]);
    }
    file.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  // A failed open stays in the stream's state, so it is caught here without a test of its own.
  return static_cast<bool>(file);
}

int RunPicture(ToolInvocation& call) {
  PictureOptions options;
  if (!ParseOptions(call.args, options)) {
    call.err << "usage: nubrio-tool picture FILE [--depth 1|2|4|8|16] [--scale WxH] [--transparent] "
                "[--probe X,Y]... [--ppm OUT]\n";
    return 2;
  }
  std::string bytes;
  if (!ReadFileArgument(options.path, kMaxPictureBytes, bytes, call.err)) {
    return 1;
  }
  GifImage image;
  if (image.Init(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()),
                 false) != 0 ||
      !image.IsValid()) {
    call.out << "not a picture\n";
    return 1;
  }
  PrintHeader(image, call.out);
  Decoded decoded;
  decoded.depth = options.depth;
  decoded.width = image.Width();
  decoded.height = image.Height();
  // The scaled size is taken only when SetScale returns 0. Otherwise the picture's own size
  // stands, and the stride, the buffer and the probes follow it.
  if (options.scaled && image.SetScale(options.scaleWidth, image.Width(), options.scaleHeight, image.Height()) == 0) {
    decoded.width = options.scaleWidth;
    decoded.height = options.scaleHeight;
  }
  const std::uint32_t pixelsPerByte = options.depth < 8 ? 8u / static_cast<std::uint32_t>(options.depth) : 1u;
  // Rows are rounded up to whole bytes and no further. A width of 10 takes 20 bytes at depth 16,
  // 10 at depth 8, and (10 + 3) / 4 = 3 at depth 2.
  decoded.stride = options.depth == 16  ? 2u * static_cast<std::uint32_t>(decoded.width)
                   : options.depth == 8 ? static_cast<std::uint32_t>(decoded.width)
                                        : (static_cast<std::uint32_t>(decoded.width) + pixelsPerByte - 1) /
                                              pixelsPerByte;
  // Sized before SetOutput is given its address, and not resized afterwards, as that could move
  // the pixels. The zeros are what a probe reads where the decoder wrote nothing.
  decoded.pixels.assign(static_cast<size_t>(decoded.stride) * static_cast<size_t>(decoded.height), 0);
  image.SetOptions(true, true, options.transparent, true);
  (void)image.SetOutput(static_cast<std::uint16_t>(decoded.width), static_cast<std::uint16_t>(decoded.height),
                        static_cast<std::uint8_t>(options.depth), decoded.pixels.data(), decoded.stride, nullptr,
                        nullptr, options.depth == 8);
  // The result is printed, not tested, so the probes and the PPM still show what a decode that
  // stopped early left behind.
  call.out << "decode " << image.Decode(0, 0) << '\n';
  for (const auto& [x, y] : options.probes) {
    PrintProbe(image, decoded, x, y, call.out);
  }
  if (!options.ppm.empty() && !WritePpm(image, decoded, options.ppm)) {
    call.err << "nubrio-tool picture: cannot write " << options.ppm << '\n';
    return 1;
  }
  return 0;
}

const CommandRegistrar kPicture{{"picture", "FILE [--depth 1|2|4|8|16] [--scale WxH] [--transparent] "
                                            "[--probe X,Y]... [--ppm OUT]",
                                 "decodes a GIF or BMP picture: header, decode result, pixel probes, PPM",
                                 &RunPicture}};

}  // namespace
}  // namespace nubrio::tool
