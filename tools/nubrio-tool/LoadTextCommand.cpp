#include <ostream>

#include "core/text/TextString.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

// Loads a file as the reader loads a text file and prints what it got: the
// code page (by byte-order mark), the characters and the error code, then
// the text itself.
int RunLoadText(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool loadtext FILE\n";
    return 2;
  }
  TextString text;
  if (!LoadHostTextFile(call.args[0], text)) {
    call.err << "nubrio-tool: loadtext: " << call.args[0] << " cannot be opened by the reader\n";
    return 1;
  }
  const uint32_t error = static_cast<uint32_t>(text.GetError());
  call.out << "codepage=" << text.GetCodePage() << " characters=" << text.GetCharCount() << " error=" << error
           << '\n';
  call.out << TextToUtf8(text);
  if (text.GetError() == TextError::kNoMemory) {
    call.err << "nubrio-tool: loadtext: " << call.args[0] << " is over the "
             << (TextString::kMaxLoadedBytes >> 20) << " MB a text is loaded from\n";
  }
  return text.GetError() != TextError::kNone && text.IsEmpty() ? 1 : 0;
}

const CommandRegistrar kLoadText{
    {"loadtext", "FILE", "loads FILE as a text: code page, characters, error code, text", &RunLoadText}};

}  // namespace
}  // namespace nubrio::tool
