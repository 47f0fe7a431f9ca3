/*
 * Drives PictureZoom from the command line and prints its state at the start and after each step.
 * Four sizes set up the model, picture first and view second, and the remaining words are applied
 * in order to that one model, so each step builds on the last. Steps are checked as they are
 * reached: an unknown one exits with 2 after the lines of those before it are out.
 */
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "reader/picture/PictureZoom.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

bool ParseSize(const std::string& word, std::int32_t& out) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  return error == std::errc() && end == word.data() + word.size() && out >= 0 && out <= 0xFFFF;
}

// Both halves must be used up entirely: "5,-3" gives 5 and -3, while "5," has no second number and
// "1,2,3" stops at the second comma.
bool ParseVector(const std::string& word, Point& out) {
  std::size_t comma = word.find(',');
  if (comma == std::string::npos) {
    return false;
  }
  const char* first = word.data();
  const char* last = word.data() + word.size();
  auto [middle, e1] = std::from_chars(first, first + comma, out.x);
  auto [end, e2] = std::from_chars(first + comma + 1, last, out.y);
  return e1 == std::errc() && e2 == std::errc() && middle == first + comma && end == last;
}

void Print(std::ostream& out, const PictureZoom& zoom) {
  out << "zoom=" << zoom.GetZoom() << " shown=" << zoom.GetShownSize().width << 'x' << zoom.GetShownSize().height
      << " offset=" << zoom.GetOffset().x << ',' << zoom.GetOffset().y << '\n';
}

// The picture view's zoom model over a picture and view size: the model
// first, then after each step (a drag pans from the view's centre).
int RunZoom(ToolInvocation& call) {
  std::int32_t sizes[4] = {};
  // Guards the fixed reads of arguments 0 to 3 below.
  if (call.args.size() < 4) {
    call.err << "usage: nubrio-tool zoom PW PH VW VH [fit|width|one|in|out|drag DX,DY]...\n";
    return 2;
  }
  for (int i = 0; i < 4; ++i) {
    if (!ParseSize(call.args[static_cast<std::size_t>(i)], sizes[i])) {
      call.err << "nubrio-tool: not a size from 0 to 65535: " << call.args[static_cast<std::size_t>(i)] << '\n';
      return 2;
    }
  }
  PictureZoom zoom;
  zoom.SetPictureSize(sizes[0], sizes[1]);
  zoom.SetViewSize(sizes[2], sizes[3]);
  Print(call.out, zoom);
  for (std::size_t i = 4; i < call.args.size(); ++i) {
    const std::string& step = call.args[i];
    if (step == "fit") {
      zoom.ZoomToFit();
    } else if (step == "width") {
      zoom.ZoomToWidth();
    } else if (step == "one") {
      zoom.ZoomOneToOne();
    } else if (step == "in") {
      zoom.ZoomInAtCentre();
    } else if (step == "out") {
      zoom.ZoomOutAtCentre();
    } else if (Point delta; step == "drag" && i + 1 < call.args.size() && ParseVector(call.args[i + 1], delta)) {
      // Steps over the vector, which the condition has already parsed. A drag with a missing or
      // malformed vector does not get here and counts as an unknown step.
      ++i;
      // In a 240 by 320 view the press is at 120,160, and "drag 10,-5" moves the pointer to
      // 130,155.
      Point centre{sizes[2] / 2, sizes[3] / 2};
      zoom.PointerDown(centre);
      zoom.Drag(Point{centre.x + delta.x, centre.y + delta.y});
    } else {
      call.err << "nubrio-tool: unknown zoom step: " << step << '\n';
      return 2;
    }
    Print(call.out, zoom);
  }
  return 0;
}

const CommandRegistrar kZoom{{"zoom", "PW PH VW VH [fit|width|one|in|out|drag DX,DY]...",
                              "the picture view's zoom, shown size and offset after each step", &RunZoom}};

}  // namespace
}  // namespace nubrio::tool
