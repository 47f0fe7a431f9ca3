/*
 * Prints one language name a line for the identifiers given, in their order.
 */
#include <ostream>

#include "core/encoding/LanguageName.h"
#include "tools/nubrio-tool/SideFileArguments.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

int RunLanguageName(ToolInvocation& call) {
  if (call.args.empty()) {
    call.err << "usage: nubrio-tool language-name ID...\n";
    return 2;
  }
  for (const std::string& word : call.args) {
    uint32_t lcid = 0;
    // Words are handled one by one, so names before a bad word are already printed when the
    // command stops with status 2.
    if (!ParseToolNumber(word, lcid)) {
      call.err << "nubrio-tool: " << word << " is not a language identifier\n";
      return 2;
    }
    TextString name;
    GetLanguageName(lcid, name);
    call.out << TextToUtf8(name) << '\n';
  }
  return 0;
}

const CommandRegistrar kLanguageName{
    {"language-name", "ID...", "the name of each language identifier", &RunLanguageName}};

}  // namespace
}  // namespace nubrio::tool
