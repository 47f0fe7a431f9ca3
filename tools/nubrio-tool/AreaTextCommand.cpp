// nubrio-tool areatext: styled runs appended to an area text view on a
// headless screen with the test face, laid out and painted once; prints
// the view's size, its line and character counts, and each drawn line as
// drawn (the cut marker included).
#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pages/text/AreaTextView.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Reads the whole command line into a box, a font size and a list of runs, then drives one
// AreaTextView through parent, font, bounds, runs, arranging and drawing, in that order. Since the
// view is made only after parsing, options and runs may be mixed freely, the last value of a
// repeated option counts, and a bad argument ends with status 2 before a backend exists.
constexpr const char* kUsage = "[--fixed] [--box WxH] [--size PX] STYLE:TEXT...";
// Small enough that the casts to 32-bit sides in ParseBox lose nothing.
constexpr std::uint64_t kMaxSide = 16384;

int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool areatext " << kUsage << '\n';
  return 2;
}

// Splits at the first x, so 240x320 gives 240 and 320. The box is written only when both halves
// parse.
bool ParseBox(std::string_view text, Size& box) {
  const size_t x = text.find('x');
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  if (x == std::string_view::npos || !ParseCount(text.substr(0, x), kMaxSide, width) ||
      !ParseCount(text.substr(x + 1), kMaxSide, height)) {
    return false;
  }
  box = Size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  return true;
}

// STYLE:TEXT, with "\n" standing for a line feed.
bool ParseRun(std::string_view arg, std::uint32_t& style, std::u16string& text) {
  // The first colon ends the style, so the text may hold more of them: 1:a:b is style 1 with the
  // text a:b.
  const size_t colon = arg.find(':');
  std::uint64_t value = 0;
  if (colon == std::string_view::npos || !ParseCount(arg.substr(0, colon), 0xFFFFFFFF, value)) {
    return false;
  }
  style = static_cast<std::uint32_t>(value);
  std::string bytes;
  for (size_t i = colon + 1; i < arg.size(); ++i) {
    // Only a backslash followed by n is replaced; other backslashes, a last one included, stay as
    // typed. Two backslashes and an n give one backslash and a line feed.
    if (arg[i] == '\\' && i + 1 < arg.size() && arg[i + 1] == 'n') {
      bytes += '\n';
      ++i;
    } else {
      bytes += arg[i];
    }
  }
  text = Utf16FromUtf8(bytes);
  return true;
}

int RunAreaText(ToolInvocation& call) {
  bool fixed = false;
  Size box{240, 320};
  std::uint64_t size = 16;
  std::vector<std::pair<std::uint32_t, std::u16string>> runs;
  for (size_t i = 0; i < call.args.size(); ++i) {
    const std::string& arg = call.args[i];
    // An option in last place has no value, so it falls through to ParseRun, which refuses it for
    // want of a colon.
    const bool hasValue = i + 1 < call.args.size();
    if (arg == "--fixed") {
      fixed = true;
    } else if (arg == "--box" && hasValue) {
      if (!ParseBox(call.args[++i], box)) {
        return Usage(call);
      }
    } else if (arg == "--size" && hasValue) {
      // 127 is the most the int8_t passed to SetFont can hold.
      if (!ParseCount(call.args[++i], 127, size) || size == 0) {
        return Usage(call);
      }
    } else {
      std::uint32_t style = 0;
      std::u16string text;
      if (!ParseRun(arg, style, text)) {
        return Usage(call);
      }
      runs.emplace_back(style, std::move(text));
    }
  }
  // Locals are destroyed in reverse order: the view goes before the harness whose surface is its
  // parent, and the backend goes last.
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  AreaTextView view(nullptr, fixed);
  (void)view.SetParent(&harness.Surface());
  view.SetFont(static_cast<std::int8_t>(size), test::kTestFace);
  const Rect bounds{0, 0, box.width, box.height};
  view.SetBounds(bounds);
  for (const auto& [style, text] : runs) {
    // A true result ends the appending: later runs are dropped, and what the view holds is still
    // laid out and printed.
    if (view.AppendRun(StringSlice(text), style, nullptr)) {
      break;
    }
  }
  // Without --fixed the view is arranged at the size it reports for its runs; with it, the box
  // from the command line is used as given.
  Size measured;
  view.GetSize(measured);
  Rect rest;
  (void)view.Arrange(rest, fixed ? bounds : Rect{0, 0, measured.width, measured.height});
  view.Draw(nullptr);
  // Asked again because arranging and drawing come after the first measurement; this is the size
  // printed.
  view.GetSize(measured);
  call.out << "size " << measured.width << 'x' << measured.height << " lines=" << view.GetLineCount()
           << " chars=" << view.GetCharacterCount() << '\n';
  for (const AreaTextView::DrawnLine& line : view.DescribeDrawnLines()) {
    call.out << "line " << line.index << " \"" << Utf16ToUtf8(line.text.data(), line.text.size()) << "\"\n";
  }
  view.Detach();
  return 0;
}

const CommandRegistrar kRegistrar{{"areatext", kUsage,
                                   "lays styled runs out in an area text view and prints its drawn lines",
                                   &RunAreaText}};

}  // namespace
}  // namespace nubrio::tool
