// nubrio-tool textlabel: one text label at the top left of the screen,
// scrolling when its text does not fit, played by an events file; `print
// label` shows its scroll offset, whether it scrolls and whether its timer
// runs.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/TextLabel.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr std::int8_t kFontSize = 16;

int RunTextLabel(ToolInvocation& call) {
  ControlScene scene(call, "textlabel", "[--width W] TEXT");
  std::vector<std::string> own;
  // Whatever lands in `own` is parsed below as this command's own words, so a word the loop does
  // not know ends in the usage message.
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  // Zero stands for "no --width given"; the loop refuses a width of 0, so the two cannot be
  // confused.
  std::uint64_t width = 0;
  std::string text;
  bool hasText = false;
  for (size_t i = 0; i < own.size(); ++i) {
    // A --width that is the last word, or whose number is zero, malformed or too big, falls
    // through both branches to the usage message, because the second one refuses words starting
    // with "--". A second plain word ends there too.
    if (own[i] == "--width" && i + 1 < own.size() && ParseCount(own[i + 1], platform::kMaxScreenSide, width) &&
        width > 0) {
      ++i;
    } else if (!hasText && !own[i].starts_with("--")) {
      text = own[i];
      hasText = true;
    } else {
      return scene.Usage();
    }
  }
  if (!hasText) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  test::ControlHarness& harness = scene.Harness();
  TextLabel label(&harness.Timers());
  if (!label.SetParent(&harness.Surface())) {
    call.err << "nubrio-tool textlabel: cannot make the view tree\n";
    return 1;
  }
  // Font and text are set before Arrange because the label's height comes from GetTextSize.
  label.SetFont(FontDescriptor{kFontSize, 0, test::kTestFace}, false);
  label.SetBackColor(RgbColor{0xFFFFFF}, false);
  label.SetText(StringSlice(platform::Utf8ToUtf16(text)), false);
  // Without --width the label spans the screen; a narrower width makes long text overflow and
  // scroll.
  const std::int32_t labelWidth = width > 0 ? static_cast<std::int32_t>(width) : harness.ScreenSize().width;
  Rect rest;
  (void)label.Arrange(rest, Rect{0, 0, labelWidth, label.GetTextSize().height});
  harness.Surface().Invalidate(nullptr);
  // The lambda holds `label` by reference, so the label has to live until Run returns. False tells
  // the scene that the word is not one this command prints.
  return scene.Run([&](std::string_view word, std::ostream& out) {
    if (word != "label") {
      return false;
    }
    out << "label offset=" << label.GetScrollOffset() << " scrolling=" << (label.IsScrolling() ? 1 : 0)
        << " timer=" << (label.HasTimer() ? 1 : 0) << '\n';
    return true;
  });
}

const CommandRegistrar kTextLabel{
    {"textlabel", "[--width W] TEXT [--size WxH] [--dpi N] [--sdl] --events FILE",
     "a text label played by an events file; print label shows its scroll offset and timer", &RunTextLabel}};

}  // namespace
}  // namespace nubrio::tool
