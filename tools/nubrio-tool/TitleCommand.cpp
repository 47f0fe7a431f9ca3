/*
 * Prints the title of one book file. The argument becomes a device path, the title is read through
 * it, then converted to UTF-8 for the terminal. A wrong argument count returns 2; a file without a
 * readable title returns 1.
 */
#include <ostream>

#include "core/palm/BookTitle.h"
#include "tools/nubrio-tool/HostFileArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunTitle(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool title FILE\n";
    return 2;
  }
  std::u16string device = DevicePathOfHostFile(call.args[0]);
  TextString path(device.c_str());
  TextString title;
  if (!ReadBookTitle(path, title)) {
    call.err << "nubrio-tool: " << call.args[0] << " is not a book\n";
    return 1;
  }
  if (!title.ConvertToCodePage(kCodePageUtf8)) {
    call.err << "nubrio-tool: the title of " << call.args[0] << " cannot be shown\n";
    return 1;
  }
  // A null pointer prints as an empty line, since streaming a null char pointer is undefined.
  const char* bytes = title.GetBytes();
  call.out << (bytes != nullptr ? bytes : "") << '\n';
  return 0;
}

const CommandRegistrar kTitle{{"title", "FILE", "the title of a book file", &RunTitle}};

}  // namespace
}  // namespace nubrio::tool
