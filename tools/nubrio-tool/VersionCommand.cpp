/*
 * Fetches the program's version text, converts it to UTF-8 and prints it on one line; extra
 * arguments are a usage error with exit status 2.
 */
#include <ostream>

#include "core/system/ProgramVersion.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

int RunVersion(ToolInvocation& call) {
  if (!call.args.empty()) {
    call.err << "usage: nubrio-tool version\n";
    return 2;
  }
  TextString text;
  GetVersionText(text);
  call.out << TextToUtf8(text) << '\n';
  return 0;
}

const CommandRegistrar kVersion{{"version", "", "the program's version text", &RunVersion}};

}  // namespace
}  // namespace nubrio::tool
