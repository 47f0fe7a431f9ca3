// nubrio-tool twopane-state: the saved record of a two-pane window on a
// headless screen, in hex, or "refused" when the window does not save.
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "pages/pane/TwoPaneWindow.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/DatabaseArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "[--origin X,Y] [--at] [--flags F] [--top T] [--bottom B]";

int Usage(ToolInvocation& call) {
  call.err << "usage: nubrio-tool twopane-state " << kUsage << '\n';
  return 2;
}

bool ParseSigned(std::string_view text, std::int32_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t magnitude = 0;
  if (!ParseCount(negative ? text.substr(1) : text, 0x80000000, magnitude) ||
      (!negative && magnitude > 0x7FFFFFFF)) {
    return false;
  }
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude) : magnitude);
  return true;
}

int RunTwoPaneState(ToolInvocation& call) {
  Point origin;
  bool at = false;
  std::uint64_t flags = 0;
  std::u16string top;
  std::u16string bottom;
  for (size_t i = 0; i < call.args.size(); ++i) {
    const std::string& arg = call.args[i];
    const bool hasValue = i + 1 < call.args.size();
    if (arg == "--at") {
      at = true;
    } else if (arg == "--origin" && hasValue) {
      const std::string& value = call.args[++i];
      const size_t comma = value.find(',');
      if (comma == std::string::npos || !ParseSigned(std::string_view(value).substr(0, comma), origin.x) ||
          !ParseSigned(std::string_view(value).substr(comma + 1), origin.y)) {
        return Usage(call);
      }
    } else if (arg == "--flags" && hasValue) {
      if (!ParseCount(call.args[++i], 0xFFFFFFFF, flags)) {
        return Usage(call);
      }
    } else if (arg == "--top" && hasValue) {
      top = Utf16FromUtf8(call.args[++i]);
    } else if (arg == "--bottom" && hasValue) {
      bottom = Utf16FromUtf8(call.args[++i]);
    } else {
      return Usage(call);
    }
  }
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  const Size screen = harness.ScreenSize();
  TwoPaneWindow window(&harness.Surface(), nullptr, &harness.GetTheme(), Rect{0, 0, screen.width, screen.height},
                       static_cast<std::uint32_t>(flags));
  window.SetFont(16, test::kTestFace);
  window.SetOrigin(origin, at);
  window.SetTopText(top);
  window.SetBottomText(bottom);
  ByteStream stream;
  if (!window.SaveState(stream)) {
    call.out << "refused\n";
    return 0;
  }
  std::string hex;
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", stream.ByteAt(i));
    hex += digits;
  }
  call.out << hex << '\n';
  return 0;
}

const CommandRegistrar kRegistrar{{"twopane-state", kUsage, "prints the saved record of a two-pane window in hex",
                                   &RunTwoPaneState}};

}  // namespace
}  // namespace nubrio::tool
