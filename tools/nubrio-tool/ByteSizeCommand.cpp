/*
 * Parses the arguments as byte counts and prints the formatted size of each on its own line. Words
 * are handled one at a time, so the sizes before a bad word are already printed when status 2 is
 * returned.
 */
#include <charconv>
#include <ostream>

#include "core/text/TextString.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

// Prints each byte count as the reader shows sizes ("2 KB", "1.50 MB").
int RunByteSize(ToolInvocation& call) {
  if (call.args.empty()) {
    call.err << "usage: nubrio-tool bytesize N...\n";
    return 2;
  }
  for (const std::string& word : call.args) {
    uint64_t bytes = 0;
    const char* end = word.data() + word.size();
    auto [last, error] = std::from_chars(word.data(), end, bytes);
    // Parsing stops at the first non-digit without an error, so "12k" is caught only because last
    // falls short of end.
    if (error != std::errc() || last != end) {
      call.err << "nubrio-tool: bytesize: \"" << word << "\" is not a byte count\n";
      return 2;
    }
    TextString size;
    size.FormatByteSize(bytes);
    call.out << TextToUtf8(size) << '\n';
  }
  return 0;
}

const CommandRegistrar kByteSize{{"bytesize", "N...", "each byte count N as the reader shows sizes", &RunByteSize}};

}  // namespace
}  // namespace nubrio::tool
