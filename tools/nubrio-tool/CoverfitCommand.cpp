/*
 * Parses the view's and the picture's width and height, hands them to CoverFit and prints its
 * answer as a single line of name=value parts. Anything but four whole numbers in range gives the
 * usage and status 2.
 */
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "reader/picture/CoverFit.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Where the cover view puts a picture: its scale (8.8), shown size, offset
// and the white bands around it by number.
int RunCoverfit(ToolInvocation& call) {
  std::int32_t sizes[4] = {};
  bool valid = call.args.size() == 4;
  // A wrong count or the first bad word ends the loop, so no missing argument is read. "-1"
  // parses, as the type is signed, and is refused by the range test; "12a" is refused because
  // parsing stops early.
  for (std::size_t i = 0; valid && i < 4; ++i) {
    const std::string& word = call.args[i];
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), sizes[i]);
    valid = error == std::errc() && end == word.data() + word.size() && sizes[i] >= 0 && sizes[i] <= 0xFFFF;
  }
  if (!valid) {
    call.err << "usage: nubrio-tool coverfit VW VH IW IH (sizes from 0 to 65535)\n";
    return 2;
  }
  CoverFit fit;
  fit.SetViewSize(sizes[0], sizes[1]);
  fit.SetImageSize(sizes[2], sizes[3]);
  const Rect& shown = fit.GetShown();
  call.out << "scale=" << fit.GetScale() << " shown=" << shown.width << 'x' << shown.height << " offset=" << shown.x
           << ',' << shown.y << " bands=";
  bool first = true;
  for (std::uint32_t band = 0; band < CoverFit::kBandCount; ++band) {
    // Bands without a rectangle are skipped but keep their number, so the printed numbers can have
    // gaps; with no band at all the line ends in "bands=".
    if (std::optional<Rect> rect = fit.GetBand(band)) {
      call.out << (first ? "" : " ") << band << ':' << rect->x << ',' << rect->y << ',' << rect->width << ','
               << rect->height;
      first = false;
    }
  }
  call.out << '\n';
  return 0;
}

const CommandRegistrar kCoverfit{{"coverfit", "VW VH IW IH",
                                  "the cover view's scale, shown size, offset and white bands", &RunCoverfit}};

}  // namespace
}  // namespace nubrio::tool
