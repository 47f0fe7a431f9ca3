/*
 * Shows what a typed text with wildcards leads to, without running any search. The arguments fill
 * a WildcardSearch, BuildWildcardCommand decides the outcome, and the resulting command is printed
 * with its five arguments by position. Text crosses from UTF-8 to UTF-16 on the way in and back on
 * the way out. The two outcomes without a command print one word and still exit with 0.
 */
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "library/host/HostCommand.h"
#include "pages/wordsearch/WildcardQuery.h"
#include "platform/backend/Utf8.h"
#include "reader/view/DocumentView.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// The whole word must be a number that fits the target's type: "12x" fails at the x, and an empty
// word fails outright.
template <typename Number>
bool ParseNumber(const std::string& word, Number& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// Options and the text may come in any order. A repeated option takes its last value, and
// "--no-table" and "--table" likewise override each other.
bool ParseOptions(ToolInvocation& call, WildcardSearch& search, std::string& text) {
  const auto& args = call.args;
  bool haveText = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const bool hasValue = i + 1 < args.size();
    if (word == "--no-table") {
      search.hasTable = false;
    } else if (word == "--table" && hasValue) {
      search.hasTable = true;
      if (!ParseNumber(args[++i], search.tableId)) {
        return false;
      }
    } else if (word == "--stored" && hasValue) {
      search.storedQuery = StringSlice(platform::Utf8ToUtf16(args[++i]));
    } else if (word == "--refpos" && hasValue) {
      if (!ParseNumber(args[++i], search.referencePosition)) {
        return false;
      }
    } else if (word == "--recordset" && hasValue) {
      search.recordSetName = StringSlice(platform::Utf8ToUtf16(args[++i]));
    } else if (word == "--options" && hasValue) {
      if (!ParseNumber(args[++i], search.viewOptions)) {
        return false;
      }
    } else if (!haveText) {
      // The first word that matches no option is the text; a second one makes the parse fail.
      text = word;
      haveText = true;
    } else {
      return false;
    }
  }
  return haveText;
}

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

// The command a word typed into the word-search view sends for its
// wildcard search.
int RunWildcard(ToolInvocation& call) {
  WildcardSearch search;
  // Without options the search has table 3; "--table" replaces the number and "--no-table" drops
  // the table.
  search.hasTable = true;
  search.tableId = 3;
  std::string text;
  if (!ParseOptions(call, search, text)) {
    call.err << "usage: nubrio-tool wildcard [--table N|--no-table] [--stored Q] [--refpos P] [--recordset R] "
                "[--options O] TEXT\n";
    return 2;
  }
  search.typed = StringSlice(platform::Utf8ToUtf16(text));
  HostCommand command;
  switch (BuildWildcardCommand(search, command)) {
    case WildcardOutcome::kNoWildcard: call.out << "continue\n"; return 0;
    case WildcardOutcome::kNoTable: call.out << "nothing\n"; return 0;
    case WildcardOutcome::kCommand: break;
  }
  // The print below reads arguments 0 to 4, so a command with any other count is reported as out
  // of memory before they are touched.
  if (command.Count() != 5) {
    call.err << "nubrio-tool: out of memory\n";
    return 1;
  }
  call.out << "sql_search query=\"" << Utf8(command.At(0).text) << "\" title=\"" << Utf8(command.At(1).text)
           << "\" start=" << Utf8(command.At(2).text) << " recordset=\"" << Utf8(command.At(3).text)
           << "\" options=" << Utf8(command.At(4).text) << '\n';
  return 0;
}

const CommandRegistrar kWildcard{
    {"wildcard", "[--table N|--no-table] [--stored Q] [--refpos P] [--recordset R] [--options O] TEXT",
     "the query page command that a typed text with wildcards sends", &RunWildcard}};

}  // namespace
}  // namespace nubrio::tool
