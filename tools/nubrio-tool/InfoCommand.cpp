#include <filesystem>
#include <ostream>

#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunInfo(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool info FILE\n";
    return 2;
  }
  std::error_code error;
  std::filesystem::path path(call.args[0]);
  uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    call.err << "nubrio-tool: cannot open " << path.string() << ": " << error.message() << '\n';
    return 1;
  }
  call.out << "file=" << path.string() << " size=" << size << '\n';
  return 0;
}

const CommandRegistrar kInfo{{"info", "FILE", "what the reader knows about a file", &RunInfo}};

}  // namespace
}  // namespace nubrio::tool
