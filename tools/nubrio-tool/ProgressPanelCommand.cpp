// nubrio-tool panel: the audio status view's panel at the top left of the
// screen, with title "Title", second line "Second" and the value as
// "V/M", played by an events file. It prints the panel's parts after each
// layout and the seeks that the pen asks for.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/ProgressPanel.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr std::int8_t kFontSize = 16;

struct PanelOptions {
  // 0 stands for not given and selects the screen's width; the parser refuses an explicit 0.
  std::uint64_t width = 0;
  std::uint64_t value = 0;
  std::uint64_t maximum = 100;
  bool showValue = true;
};

// Walks word by word rather than in pairs, because --no-value stands alone while the other options
// take the next word as well. An option whose value is absent, an unknown name and a bad number
// all return false.
bool ParsePanelOptions(const std::vector<std::string>& own, PanelOptions& options) {
  for (size_t i = 0; i < own.size(); ++i) {
    const std::string& name = own[i];
    if (name == "--no-value") {
      options.showValue = false;
      continue;
    }
    if (i + 1 >= own.size()) {
      return false;
    }
    const std::string& value = own[++i];
    bool ok = false;
    if (name == "--width") {
      ok = ParseCount(value, platform::kMaxScreenSide, options.width) && options.width > 0;
    } else if (name == "--value") {
      ok = ParseCount(value, 0xFFFFFFFF, options.value);
    } else if (name == "--max") {
      ok = ParseCount(value, 0xFFFFFFFF, options.maximum);
    }
    if (!ok) {
      return false;
    }
  }
  return true;
}

// Plays both roles for the panel, formatter and listener, and is handed over as a plain pointer.
// It must therefore exist for as long as the panel can call it.
class PanelPrinter final : public ProgressPanelListener, public ProgressFormatter {
 public:
  explicit PanelPrinter(std::ostream& out) : m_out(out) {}

  void FormatProgress(std::uint32_t value, std::uint32_t maximum, StringSlice& text) override {
    // Holds only ASCII digits and a slash, so widening it character by character below is exact:
    // 25 and 100 give "25/100".
    const std::string digits = std::to_string(value) + '/' + std::to_string(maximum);
    // The slice may still hold an earlier text, and the characters are appended, so it has to be
    // emptied first.
    text.Clear();
    (void)text.AppendChars(std::u16string(digits.begin(), digits.end()));
  }
  void OnSeek(std::uint32_t value, std::uint32_t maximum) override {
    m_out << "seek " << value << ' ' << maximum << '\n';
  }
  void OnPanelLaidOut(ProgressPanel& panel) override {
    const Rect& bar = panel.Bar().GetRect();
    const Size size = panel.GetSize();
    m_out << "panel " << size.width << 'x' << size.height << " bar " << bar.width << 'x' << bar.height;
    // The value part is left out of the line when its rectangle is empty.
    if (const Rect& value = panel.Value().GetRect(); !value.IsEmpty()) {
      m_out << " value " << value.width << 'x' << value.height;
    }
    // The fill is measured against the bar's inner box, not the outer width printed before it, so
    // the two numbers need not match at full progress.
    m_out << " fill " << panel.Bar().FillWidth(panel.Bar().InnerBox().width) << '\n';
  }

 private:
  std::ostream& m_out;
};

int RunPanel(ToolInvocation& call) {
  ControlScene scene(call, "panel", "[--width W] [--value V] [--max M] [--no-value]");
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  PanelOptions options;
  if (!ParsePanelOptions(own, options)) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  test::ControlHarness& harness = scene.Harness();
  PanelPrinter printer(scene.Out());
  // Declared after the scene and the printer, so it is destroyed before the timers and the
  // listener it points to.
  ProgressPanel panel(&harness.Timers());
  if (!panel.SetParent(&harness.Surface())) {
    call.err << "nubrio-tool panel: cannot make the view tree\n";
    return 1;
  }
  panel.SetFont(FontDescriptor{kFontSize, 0, test::kTestFace}, false);
  panel.SetTitleText(StringSlice(u"Title"), false);
  panel.SetLabelText(StringSlice(u"Second"), false);
  panel.SetShowValue(options.showValue, false);
  panel.SetProgress(static_cast<std::uint32_t>(options.value), static_cast<std::uint32_t>(options.maximum), false);
  panel.SetFormatter(&printer, false);
  // Set after the texts and the progress but before Arrange, so a layout report made during
  // Arrange reaches the printer with the content in place.
  panel.SetListener(&printer);
  const std::int32_t width =
      options.width > 0 ? static_cast<std::int32_t>(options.width) : harness.ScreenSize().width;
  Rect rest;
  (void)panel.Arrange(rest, Rect{0, 0, width, harness.ScreenSize().height});
  harness.Surface().Invalidate(nullptr);
  // No print words are handled here; the output about the panel comes from the listener's calls.
  const int status = scene.Run([](std::string_view, std::ostream&) { return false; });
  // Cleared before Detach, so nothing that happens while the panel is taken down is printed.
  panel.SetListener(nullptr);
  panel.Detach();
  return status;
}

const CommandRegistrar kPanel{
    {"panel", "[--width W] [--value V] [--max M] [--no-value] [--size WxH] [--dpi N] [--sdl] --events FILE",
     "the audio status panel played by an events file; prints its parts after each layout and the seeks",
     &RunPanel}};

}  // namespace
}  // namespace nubrio::tool
