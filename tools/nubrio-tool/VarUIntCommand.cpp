/*
 * Turns each argument into the bytes that a fresh ByteStream holds after one variable-length
 * write, and prints them as two-digit hex. Arguments are handled in turn, so the lines of earlier
 * numbers are already out when a later one is refused.
 */
#include <charconv>
#include <cstdint>
#include <iomanip>
#include <ostream>

#include "core/stream/ByteStream.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Prints the wire form of each number as a variable-length integer of the
// byte stream, one number per line.
int RunVarUInt(ToolInvocation& call) {
  if (call.args.empty()) {
    call.err << "usage: nubrio-tool varuint NUMBER...\n";
    return 2;
  }
  for (const std::string& word : call.args) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Parsing stops at the first non-digit without an error, so "12x" gives 12 and is caught by
    // the end check; 4294967296 is caught by the error code.
    if (error != std::errc() || end != word.data() + word.size()) {
      call.err << "nubrio-tool: not an unsigned 32-bit number: " << word << '\n';
      return 2;
    }
    ByteStream stream;
    if (!stream.WriteVarUInt(value)) {
      call.err << "nubrio-tool: out of memory\n";
      return 1;
    }
    for (std::uint32_t i = 0; i < stream.Size(); ++i) {
      // The cast prints a number instead of a character, and setw has to be repeated because it
      // lasts for one output.
      call.out << (i > 0 ? " " : "") << std::hex << std::setw(2) << std::setfill('0')
               << static_cast<unsigned>(stream.ByteAt(i)) << std::dec;
    }
    call.out << '\n';
  }
  return 0;
}

const CommandRegistrar kVarUInt{{"varuint", "NUMBER...",
                                 "the byte-stream wire form of each number as a variable-length integer",
                                 &RunVarUInt}};

}  // namespace
}  // namespace nubrio::tool
