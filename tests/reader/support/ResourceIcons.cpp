/*
 * Reads an icon's XPM source into rows of colours and searches a screen shot for it. ReadIcon
 * gives the expected pixels, and FindIcon compares them with the shot at each place the icon fits,
 * in its own colours or greyed.
 */
#include "tests/reader/support/ResourceIcons.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <TestPaths.h>

namespace nubrio::test {

namespace fs = std::filesystem;

Icon ReadIcon(int id) {
  std::ifstream in(fs::path(NUBRIO_SOURCE_DIR) / "resources" / "icons" / (std::to_string(id) + ".xpm"));
  std::vector<std::string> quoted;
  // Only the text between a line's first and last quote counts: first the sizes, then the palette,
  // then the rows. With 2 colours, string 0 is the header, 1 and 2 the palette, and the rows begin
  // at 3.
  for (std::string line; std::getline(in, line);) {
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (open != std::string::npos && close > open) {
      quoted.push_back(line.substr(open + 1, close - open - 1));
    }
  }
  Icon icon;
  int height = 0;
  int colours = 0;
  if (quoted.empty() || !(std::istringstream(quoted[0]) >> icon.size >> height >> colours)) {
    // A missing file gives no strings, and so an icon of size 0 without pixels.
    return icon;
  }
  std::map<char, std::optional<std::uint32_t>> palette;
  for (int i = 1; i <= colours && i < static_cast<int>(quoted.size()); ++i) {
    const std::string& entry = quoted[static_cast<size_t>(i)];
    const size_t hash = entry.find('#');
    // The key is one character. An entry without '#', such as "None", is transparent.
    palette[entry[0]] = hash == std::string::npos ? std::nullopt
                                                  : std::optional(std::stoul(entry.substr(hash + 1), nullptr, 16));
  }
  for (int row = 0; row < height && colours + 1 + row < static_cast<int>(quoted.size()); ++row) {
    for (char key : quoted[static_cast<size_t>(colours + 1 + row)]) {
      icon.pixels.push_back(palette[key]);
    }
  }
  return icon;
}

std::uint32_t Pixel(const platform::XrgbImage& image, int x, int y) {
  // The mask drops the unused top byte, so that colours compare as plain RGB.
  return image.pixels[static_cast<size_t>(y * image.width + x)] & 0xFFFFFF;
}

bool IsGrey(std::uint32_t colour) {
  return (colour >> 16 & 0xFF) == (colour >> 8 & 0xFF) && (colour >> 8 & 0xFF) == (colour & 0xFF);
}

std::optional<std::pair<int, int>> FindIcon(const platform::XrgbImage& image, const Icon& icon, bool greyed) {
  // The bottom right pixel stands for the background, so nothing else may be drawn there.
  const std::uint32_t background = Pixel(image, image.width - 1, image.height - 1);
  for (int top = 0; top + icon.size <= image.height; ++top) {
    for (int left = 0; left + icon.size <= image.width; ++left) {
      bool matches = true;
      for (int y = 0; y < icon.size && matches; ++y) {
        for (int x = 0; x < icon.size && matches; ++x) {
          const std::uint32_t shown = Pixel(image, left + x, top + y);
          const std::optional<std::uint32_t>& own = icon.At(x, y);
          if (!greyed) {
            // Transparent pixels match whatever shows through them.
            matches = !own || shown == *own;
          } else if (own) {
            // A pixel that is grey in the icon itself must still have changed.
            matches = IsGrey(shown) && shown != background && shown != *own;
          } else {
            matches = shown == background;
          }
        }
      }
      if (matches) {
        return std::pair{left, top};
      }
    }
  }
  return std::nullopt;
}

}  // namespace nubrio::test
