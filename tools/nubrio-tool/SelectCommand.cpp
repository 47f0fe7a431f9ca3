// nubrio-tool select: a document laid out at a size and font, a page shown
// (the first, or the one holding a position), and the words from one point
// to another selected as the pen selects them: the range, its text as a
// copy gives it, its language, and what a dictionary would be asked.
#include <cstdio>
#include <ostream>
#include <string>

#include "layout/dump/DumpText.h"
#include "tools/nubrio-tool/LayoutArguments.h"
#include "tools/nubrio-tool/LayoutDocument.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

bool ParsePoint(const std::string& text, Point& point) {
  int numbers[2] = {0, 0};
  if (!ParseNumbers(text, numbers, 2, 0, 4095)) {
    return false;
  }
  point = Point{numbers[0], numbers[1]};
  return true;
}

// CR and LF written as \r and \n, so a line holds the whole text.
std::string Escaped(const std::u16string& text) {
  std::string shown;
  for (char c : QuoteForDump(text)) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else {
      shown += c;
    }
  }
  return shown;
}

int RunSelect(ToolInvocation& call) {
  LayoutOptions options;
  Point from;
  Point to;
  bool haveFrom = false;
  bool haveTo = false;
  bool crlf = false;
  bool lookup = false;
  long long position = -1;
  for (std::size_t i = 0; i < call.args.size() && options.valid; ++i) {
    const std::string& arg = call.args[i];
    const bool hasValue = i + 1 < call.args.size();
    if (arg == "--from" && hasValue) {
      haveFrom = ParsePoint(call.args[++i], from);
      options.valid = haveFrom;
    } else if (arg == "--to" && hasValue) {
      haveTo = ParsePoint(call.args[++i], to);
      options.valid = haveTo;
    } else if (arg == "--goto" && hasValue) {
      int number = 0;
      options.valid = ParseNumbers(call.args[++i], &number, 1, 0, 0x7FFFFFFF);
      position = number;
    } else if (arg == "--crlf") {
      crlf = true;
    } else if (arg == "--lookup") {
      lookup = true;
    } else if (!options.Take(call.args, i)) {
      options.valid = false;
    }
  }
  if (!options.Complete() || !haveFrom || !haveTo) {
    call.err << "usage: nubrio-tool select FILE --page WxH --font test:N|dejavu:N [--margins L,T,R,B] [--goto N] "
                "--from X,Y --to X,Y [--crlf] [--lookup]\n";
    return 2;
  }
  LayoutDocument document(options);
  if (!document.Open(call.err, "select")) {
    return 1;
  }
  Paginator& paginator = document.GetPaginator();
  if (position >= 0 && !paginator.GoToSourcePosition(static_cast<std::uint32_t>(position))) {
    call.err << "nubrio-tool select: no page holds " << position << '\n';
    return 1;
  }
  if (paginator.LayOutCurrentPage() == nullptr) {
    call.err << "nubrio-tool select: the page cannot be laid out\n";
    return 1;
  }
  if (paginator.Selection().SetSelectionPoint(from, true, false)) {
    (void)paginator.Selection().SetSelectionPoint(to, false, false);
  }
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  if (!paginator.Selection().GetSelectionRange(start, end)) {
    call.out << "range none\n";
  } else {
    call.out << "range " << start << ' ' << end << '\n';
    std::u16string text;
    std::uint16_t language = 0;
    (void)paginator.Selection().CopySelectionText(text, language, crlf);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", language);
    call.out << "text " << Escaped(text) << '\n' << "lang 0x" << hex << '\n';
  }
  if (lookup) {
    std::u16string text;
    (void)paginator.Selection().GetLookupText(text);
    call.out << "lookup " << Escaped(text) << '\n';
  }
  return 0;
}

const CommandRegistrar kSelect{{"select",
                                "FILE --page WxH --font test:N|dejavu:N [--margins L,T,R,B] [--goto N] --from X,Y --to X,Y "
                                "[--crlf] [--lookup]",
                                "the words from one point of a page to another: range, copied text, language, lookup",
                                &RunSelect}};

}  // namespace
}  // namespace nubrio::tool
