// nubrio-tool quantity: a number with its unit as dialogs show it (unit 1
// kilobytes, 2 minutes, 0 the bare number).
#include <cstdint>
#include <ostream>

#include "gui/dialog/ControlTexts.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunQuantity(ToolInvocation& call) {
  std::uint64_t value = 0;
  std::uint64_t unit = 0;
  if (call.args.size() != 2 || !ParseCount(call.args[0], 0x7FFFFFFF, value) || !ParseCount(call.args[1], 255, unit)) {
    call.err << "usage: nubrio-tool quantity VALUE UNIT\n";
    return 2;
  }
  const TextString text = FormatQuantity(static_cast<std::int32_t>(value), static_cast<int>(unit));
  call.out << platform::Utf16ToUtf8(WideText(text)) << '\n';
  return 0;
}

const CommandRegistrar kQuantity{
    {"quantity", "VALUE UNIT", "a value with its unit as dialogs show it (1: kilobytes, 2: minutes)", &RunQuantity}};

}  // namespace
}  // namespace nubrio::tool
