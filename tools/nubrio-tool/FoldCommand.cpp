/*
 * Turns one UTF-8 argument into UTF-16, folds it for search and prints the resulting code points
 * in hex on one line. RunFold sizes both buffers for the worst case, cuts them to the length
 * really written and hands the result to PrintCodePoints. Wrong usage ends with status 2, text
 * that is not UTF-8 with 1.
 */
#include <cstdio>
#include <ostream>
#include <vector>

#include "core/encoding/Encoding.h"
#include "core/encoding/SearchFolding.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Prints the code points of the text as the search folds it, e.g.
// "Œuvre" -> U+006F U+0065 U+0075 U+0076 U+0072 U+0065.
void PrintCodePoints(std::u16string_view units, std::ostream& out) {
  const char* separator = "";
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (Utf16SequenceLength(units[i]) == 2 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and ++i
      // steps over the second half. An unpaired half is printed as it stands.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    out << separator << text;
    separator = " ";
  }
  out << '\n';
}

int RunFold(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool fold TEXT\n";
    return 2;
  }
  const std::string& text = call.args[0];
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<char16_t> units(text.size());
  // In bytes, not units: the capacity going in, the length written coming back.
  size_t size = units.size() * sizeof(char16_t);
  if (!text.empty() && !ConvertToWide(bytes, kCodePageUtf8, units.data(), size)) {
    call.err << "nubrio-tool: fold: TEXT is not UTF-8 text\n";
    return 1;
  }
  const std::u16string_view wide(units.data(), text.empty() ? 0 : size / sizeof(char16_t));
  std::vector<char16_t> folded(wide.size() * kMaxFoldedUnitsPerUnit);
  folded.resize(FoldTextForSearch(wide, folded));
  PrintCodePoints(std::u16string_view(folded.data(), folded.size()), call.out);
  return 0;
}

const CommandRegistrar kFold{{"fold", "TEXT", "the code points of TEXT (UTF-8) folded for search", &RunFold}};

}  // namespace
}  // namespace nubrio::tool
