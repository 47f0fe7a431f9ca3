// nubrio-tool sketch-stroke and sketch-fit: a stroke drawn by the stylus as
// a sketch page keeps it, and the scales that fit a sketch page's frame
// into a drawing rectangle.
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "reader/sketch/SketchPage.h"
#include "reader/sketch/StrokeRecorder.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

bool ParseInt(std::string_view word, std::int32_t& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

bool ParsePoint(const std::string& word, Point& point) {
  const std::size_t comma = word.find(',');
  return comma != std::string::npos && ParseInt(std::string_view(word).substr(0, comma), point.x) &&
         ParseInt(std::string_view(word).substr(comma + 1), point.y);
}

// Down at the first point, moves to the others, up at the last; the page
// is fitted 1:1 to a large rectangle at the origin.
int RunSketchStroke(ToolInvocation& call) {
  std::vector<Point> points(call.args.size());
  bool valid = !call.args.empty();
  for (std::size_t i = 0; valid && i < call.args.size(); ++i) {
    valid = ParsePoint(call.args[i], points[i]) && points[i].x >= 0 && points[i].y >= 0 && points[i].x < 16384 &&
            points[i].y < 16384;
  }
  if (!valid) {
    call.err << "usage: nubrio-tool sketch-stroke X,Y... (0 to 16383: down, moves, up)\n";
    return 2;
  }
  const Rect area{0, 0, 16384, 16384};
  SketchPage page;
  page.FitToRect(area);
  StrokeRecorder recorder;
  recorder.SetDrawingRect(area);
  const RgbColor black{0};
  (void)recorder.Down(page, points.front(), black, false);
  for (std::size_t i = 1; i < points.size(); ++i) {
    recorder.Move(page, points[i], black, false);
  }
  recorder.Up(page, points.back(), black, false);
  call.out << "points";
  for (const SketchPoint& point : page.Points()) {
    call.out << ' ' << point.x << ',' << point.y;
  }
  call.out << '\n';
  return 0;
}

int RunSketchFit(ToolInvocation& call) {
  std::int32_t sizes[4] = {};
  bool valid = call.args.size() == 4;
  for (std::size_t i = 0; valid && i < 4; ++i) {
    valid = ParseInt(call.args[i], sizes[i]);
  }
  if (!valid) {
    call.err << "usage: nubrio-tool sketch-fit RW RH FW FH\n";
    return 2;
  }
  std::int64_t toFrame = 0;
  std::int64_t toScreen = 0;
  SketchPage::ComputeScales(sizes[2], sizes[3], sizes[0], sizes[1], toFrame, toScreen);
  call.out << "screen-to-frame=" << toFrame << " frame-to-screen=" << toScreen << '\n';
  return 0;
}

const CommandRegistrar kSketchStroke{{"sketch-stroke", "X,Y...",
                                      "the points a sketch page keeps of a stroke drawn through the points",
                                      &RunSketchStroke}};
const CommandRegistrar kSketchFit{{"sketch-fit", "RW RH FW FH",
                                   "the 16.16 scales that fit a sketch frame into a drawing rectangle",
                                   &RunSketchFit}};

}  // namespace
}  // namespace nubrio::tool
