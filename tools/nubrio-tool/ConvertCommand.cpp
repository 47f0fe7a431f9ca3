/*
 * Reads all of standard input, labels the bytes with the source code page, converts them in place
 * and writes the resulting bytes to standard output. Messages go to the error stream, so the
 * output holds nothing but converted bytes. The two warnings leave the status at 0.
 */
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "core/text/TextString.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

// Converts standard input from one code page to another, as the reader
// converts text (65002 is its internal UTF-16, in host byte order).
int RunConvert(ToolInvocation& call) {
  int32_t from = 0;
  int32_t to = 0;
  if (call.args.size() != 2 || !ParseCodePage(call.args[0], from) || !ParseCodePage(call.args[1], to)) {
    call.err << "usage: nubrio-tool convert FROM TO   (code page numbers, e.g. 932 65001)\n";
    return 2;
  }
  // The buffer iterators keep white space, which formatted reading would skip. The extra
  // parentheses stop the line from being parsed as a function declaration.
  std::string input((std::istreambuf_iterator<char>(call.in)), std::istreambuf_iterator<char>());
  TextString text;
  text.AssignBytes(input.data(), input.size(), from);
  if (!text.ConvertToCodePage(to)) {
    call.err << "nubrio-tool: convert: cannot convert from code page " << from << " to " << to << " (error "
             << static_cast<uint32_t>(text.GetError()) << ")\n";
    return 1;
  }
  // A conversion that succeeded can still carry this error value, so it is looked at separately
  // from the result above.
  if (text.GetError() == TextError::kConversionRetried) {
    call.err << "nubrio-tool: convert: code page " << from << " is unknown; read as code page "
             << GetAnsiCodePage() << "\n";
  }
  if (text.GetCondition() == TextCondition::kCharactersReplaced) {
    call.err << "nubrio-tool: convert: some characters have no equivalent in code page " << to
             << " and were replaced\n";
  }
  std::span<const uint8_t> bytes = text.GetViewBytes();
  // Written by length, since UTF-16 output can contain zero bytes.
  call.out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return 0;
}

const CommandRegistrar kConvert{
    {"convert", "FROM TO", "converts standard input from code page FROM to code page TO", &RunConvert}};

}  // namespace
}  // namespace nubrio::tool
