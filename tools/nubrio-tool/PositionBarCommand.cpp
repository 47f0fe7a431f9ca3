// nubrio-tool posbar: a reading position bar at the top of the screen over
// a document of a given length, with marks and a current position, played
// by an events file. `print posbar` shows how the bar lies; taps print
// what the bar asks of its owner.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/PositionBar.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The bar learns this height through GetMetric and is also arranged with it, so both uses must
// stay the same value.
constexpr std::int32_t kBarHeight = 12;
constexpr std::int32_t kTrackThickness = 8;
constexpr std::int32_t kMarkerSize = 3;
constexpr std::int8_t kFontSize = 12;
constexpr std::uint32_t kMarkKind = 1;
constexpr std::size_t kMaxMarks = 4096;

struct BarOptions {
  std::uint64_t length = 0;
  // Tells a length of 0 from one that was never given, which the length alone could not.
  bool hasLength = false;
  // 0 stands for not given; the bar then takes the width of the screen. The parser refuses an
  // explicit 0 to keep the two apart.
  std::uint64_t width = 0;
  std::uint64_t position = 0;
  std::uint64_t page = 1;
  std::vector<std::uint32_t> marks;
};

// Appends the numbers in the order given, without sorting them or dropping duplicates: "5,20,5"
// gives three marks. A second --marks adds to the same list, so the limit of kMaxMarks holds for
// all of them together. An empty list fails.
bool ParseMarks(std::string_view text, std::vector<std::uint32_t>& marks) {
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::uint64_t value = 0;
    // With no comma left, substr(0, npos) takes the whole rest. The upper limit passed here is
    // what makes the cast below lossless.
    if (!ParseCount(text.substr(0, comma), 0xFFFFFFFF, value) || marks.size() >= kMaxMarks) {
      return false;
    }
    marks.push_back(static_cast<std::uint32_t>(value));
    // The text after a final comma is empty and ends the loop, so "5," counts as one mark.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return !marks.empty();
}

bool ParseBarOptions(const std::vector<std::string>& own, BarOptions& options) {
  // Options come strictly in pairs of name and value. A lone last word is not looked at here; the
  // check for an even count at the end refuses it.
  for (size_t i = 0; i + 1 < own.size(); i += 2) {
    const std::string& name = own[i];
    const std::string& value = own[i + 1];
    // Stays false when no name matches, so an unknown option is refused in the same way as a bad
    // value.
    bool ok = false;
    if (name == "--length") {
      ok = ParseCount(value, 0xFFFFFFFF, options.length);
      options.hasLength = true;
    } else if (name == "--width") {
      ok = ParseCount(value, platform::kMaxScreenSide, options.width) && options.width > 0;
    } else if (name == "--position") {
      ok = ParseCount(value, 0xFFFFFFFF, options.position);
    } else if (name == "--page") {
      ok = ParseCount(value, 0xFFFFFFFF, options.page);
    } else if (name == "--marks") {
      ok = ParseMarks(value, options.marks);
    }
    if (!ok) {
      return false;
    }
  }
  return own.size() % 2 == 0 && options.hasLength;
}

// The document window as the bar sees it: the bar's metrics and font, the
// marks as index entries of kind 1, every tap accepted, and each request
// printed. A move takes the reading position there.
class PrintingHost final : public PositionBarHost {
 public:
  PrintingHost(const BarOptions& options, std::ostream& out) : m_options(options), m_out(out) {}
  // The bar to draw again when the position moves.
  void SetBar(PositionBar* bar) { m_bar = bar; }

  std::uint32_t GetDocumentLength() override { return static_cast<std::uint32_t>(m_options.length); }
  std::uint32_t GetPosition() override { return static_cast<std::uint32_t>(m_options.position); }
  std::uint32_t GetPageNumber() override { return static_cast<std::uint32_t>(m_options.page); }
  std::uint32_t GetMarkCount() override { return static_cast<std::uint32_t>(m_options.marks.size()); }
  // The index is the mark's place in the --marks list. Past the end it returns false and leaves
  // kind and position untouched.
  bool GetMark(std::uint32_t index, std::uint32_t& kind, std::uint32_t& position) override {
    if (index >= m_options.marks.size()) {
      return false;
    }
    kind = kMarkKind;
    position = m_options.marks[index];
    return true;
  }
  std::int32_t GetMetric(std::uint32_t id) override {
    switch (id) {
      case kBarHeightMetric: return kBarHeight;
      case kTrackThicknessMetric: return kTrackThickness;
      case kMarkerMetric: return kMarkerSize;
      default: return 0;
    }
  }
  FontDescriptor GetBarFont() override { return FontDescriptor{kFontSize, 0, test::kTestFace}; }
  RgbColor GetTextColor() override { return RgbColor{0}; }
  RgbColor GetBackColor() override { return RgbColor{0xFFFFFF}; }
  bool AcceptTap() override { return true; }
  // The position is stored before the bar is drawn, so GetPosition already gives the new value
  // during that drawing. Later prints of the bar also use it.
  void MoveTo(std::uint32_t position) override {
    m_out << "move " << position << '\n';
    m_options.position = position;
    if (m_bar != nullptr) {
      m_bar->Draw(nullptr);
    }
  }
  void OpenMark(std::uint32_t index) override { m_out << "open mark " << index << '\n'; }
  void SendCommand(std::uint32_t command) override { m_out << "command " << command << '\n'; }
  void TapBeforeTrack() override { m_out << "before track\n"; }
  void TapAfterTrack() override { m_out << "after track\n"; }

 private:
  // A copy, because MoveTo changes the position in it; the options in RunPositionBar stay as
  // parsed.
  BarOptions m_options;
  std::ostream& m_out;
  // Not owned, and null until SetBar is called: the bar's constructor needs the host, so the host
  // has to exist first.
  PositionBar* m_bar = nullptr;
};

// Prints the track as left edge plus width, so a track 300 wide starting at 10 reads
// "track=10+300". The marker is worked out from the host's current position and therefore follows
// earlier moves. Without a valid geometry there is nothing to measure and the line is "bar none".
void PrintBar(PositionBar& bar, PrintingHost& host, std::ostream& out) {
  const PositionBar::Geometry geometry = bar.GetGeometry();
  if (!geometry.valid) {
    out << "bar none\n";
    return;
  }
  out << "bar shift=" << geometry.shift << " scaled=" << geometry.scaled << " track=" << geometry.trackLeft << '+'
      << geometry.trackWidth << " field=" << geometry.fieldWidth
      << " marker=" << bar.OffsetOf(host.GetPosition(), geometry) << '\n';
}

int RunPositionBar(ToolInvocation& call) {
  ControlScene scene(call, "posbar", "--length L [--width W] [--marks P,...] [--position P] [--page N]");
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  BarOptions options;
  if (!ParseBarOptions(own, options)) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  test::ControlHarness& harness = scene.Harness();
  PrintingHost host(options, scene.Out());
  // Declared after the scene and the host, so it is destroyed before both.
  PositionBar bar(host);
  host.SetBar(&bar);
  if (!bar.SetParent(&harness.Surface())) {
    call.err << "nubrio-tool posbar: cannot make the view tree\n";
    return 1;
  }
  const std::int32_t width =
      options.width > 0 ? static_cast<std::int32_t>(options.width) : harness.ScreenSize().width;
  Rect rest;
  (void)bar.Arrange(rest, Rect{0, 0, width, kBarHeight});
  // Comes after Arrange, so that the bar already has its place when the surface is drawn.
  harness.Surface().Invalidate(nullptr);
  // Answers only the word posbar; for others it prints nothing and returns false.
  const int status = scene.Run([&](std::string_view word, std::ostream& out) {
    if (word != "posbar") {
      return false;
    }
    PrintBar(bar, host, out);
    return true;
  });
  // The status is kept first so that the bar leaves the surface whether the run succeeded or not,
  // while the scene still exists.
  bar.Detach();
  return status;
}

const CommandRegistrar kPositionBar{
    {"posbar", "--length L [--width W] [--marks P,...] [--position P] [--page N] [--size WxH] [--dpi N] [--sdl] --events FILE",
     "a reading position bar played by an events file; print posbar shows its scale and track, taps what it asks",
     &RunPositionBar}};

}  // namespace
}  // namespace nubrio::tool
