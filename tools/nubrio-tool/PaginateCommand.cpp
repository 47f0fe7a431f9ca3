// nubrio-tool paginate: a document laid out into pages of a size at a font,
// every page from the first to the last (and back), with its lines when
// asked.
#include <ostream>
#include <string>

#include "layout/dump/PageDump.h"
#include "tools/nubrio-tool/LayoutDocument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Pages a walk turns at most each way.
constexpr std::uint32_t kMaxPages = 1000000;

int RunPaginate(ToolInvocation& call) {
  LayoutOptions options;
  bool lines = false;
  bool back = false;
  bool tables = false;
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    const std::string& arg = call.args[i];
    if (arg == "--lines") {
      lines = true;
    } else if (arg == "--back") {
      back = true;
    } else if (arg == "--tables") {
      tables = true;
    } else if (!options.Take(call.args, i)) {
      options.valid = false;
      break;
    }
  }
  if (!options.Complete()) {
    call.err << "usage: nubrio-tool paginate FILE --page WxH --font test:N|dejavu:N [--margins L,T,R,B] [--lines] "
                "[--back] [--tables]\n";
    return 2;
  }
  LayoutDocument document(options);
  if (!document.Open(call.err, "paginate")) {
    return 1;
  }
  if (!DumpPagination(document.GetPaginator(), lines, back, kMaxPages, call.out, tables)) {
    call.err << "nubrio-tool paginate: a page cannot be laid out\n";
    return 1;
  }
  return 0;
}

const CommandRegistrar kPaginate{{"paginate",
                                  "FILE --page WxH --font test:N|dejavu:N [--margins L,T,R,B] [--lines] [--back] [--tables]",
                                  "every page of a document from the first to the last: starts, ends, lines and tables",
                                  &RunPaginate}};

}  // namespace
}  // namespace nubrio::tool
