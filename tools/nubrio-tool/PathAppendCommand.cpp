#include <ostream>

#include "core/text/TextString.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

// Appends the relative path B to the path A as the reader joins paths
// ("..\" going up one folder).
int RunPathAppend(ToolInvocation& call) {
  if (call.args.size() != 2) {
    call.err << "usage: nubrio-tool path-append A B\n";
    return 2;
  }
  TextString path = TextFromUtf8(call.args[0]);
  static_cast<void>(path.AppendPath(TextFromUtf8(call.args[1]), false));
  call.out << TextToUtf8(path) << '\n';
  return 0;
}

const CommandRegistrar kPathAppend{
    {"path-append", "A B", "the path A with the relative path B appended", &RunPathAppend}};

}  // namespace
}  // namespace nubrio::tool
