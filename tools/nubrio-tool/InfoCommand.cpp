#include <filesystem>
#include <ostream>

#include "core/TextString.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

const char* DescribeCodePage(int32_t codePage) {
  switch (codePage) {
    case kCodePage7Bit:
      return "7-bit text, no byte-order mark";
    case kCodePageUtf8:
      return "UTF-8";
    case kCodePageUtf16:
      return "UTF-16";
    default:
      return "?";
  }
}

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
  TextString text;
  if (!LoadHostTextFile(call.args[0], text) || !text.IsOk()) {
    call.err << "nubrio-tool: info: " << path.string() << " cannot be read as text\n";
    return 1;
  }
  TextString shown;
  shown.FormatByteSize(size);
  call.out << "file=" << path.string() << " size=" << size << " (" << TextToUtf8(shown) << ")"
           << " codepage=" << text.GetCodePage() << " (" << DescribeCodePage(text.GetCodePage()) << ")"
           << " characters=" << text.GetCharCount() << '\n';
  return 0;
}

const CommandRegistrar kInfo{{"info", "FILE", "what the reader knows about a file", &RunInfo}};

}  // namespace
}  // namespace nubrio::tool
