#pragma once

// "nubrio-tool script run|dis|save|load": compiling, listing, storing and
// running page scripts.

#include <string>
#include <vector>

#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {

int RunScriptRun(const std::vector<std::string>& args, ToolInvocation& call);
int RunScriptDisassemble(const std::vector<std::string>& args, ToolInvocation& call);
int RunScriptSave(const std::vector<std::string>& args, ToolInvocation& call);
int RunScriptLoad(const std::vector<std::string>& args, ToolInvocation& call);

}  // namespace nubrio::tool
