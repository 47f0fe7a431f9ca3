/*
 * Parses one anchor twice, as a query page's name and as an index page's name, and prints both
 * readings, one line each. The two parses are independent, so an anchor may be accepted by both or
 * by neither. Either way the exit status is 0; only a wrong number of arguments gives 2.
 */
#include <cstdint>
#include <ostream>
#include <string>

#include "pages/wordsearch/SpecialPageNames.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

// Shows the "no number" marker as a word, so it cannot be taken for a real page number.
std::string PageNumber(std::uint32_t value) {
  return value == kNoPageNumber ? std::string("none") : std::to_string(value);
}

// Reads one anchor as the query page and as the index page read it.
int RunPageName(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool pagename ANCHOR\n";
    return 2;
  }
  const StringSlice anchor(platform::Utf8ToUtf16(call.args[0]));
  SqlPageName sql;
  const bool isSql = ParseSqlPageName(anchor, sql);
  // The fields are printed even when the parse returns false, and then show whatever the structure
  // holds.
  call.out << "sql " << (isSql ? "true" : "false") << " number=" << sql.iconNumber
           << " flag=" << (sql.iconFlag ? 1 : 0) << " query=\"" << Utf8(sql.query) << "\" name=\""
           << Utf8(sql.recordSetName) << "\"\n";
  IndexPageName index;
  const bool isIndex = ParseIndexPageName(anchor, index);
  call.out << "index " << (isIndex ? "true" : "false") << " a=" << PageNumber(index.tableId)
           << " b=" << PageNumber(index.secondTableId) << " c=" << PageNumber(index.secondOrdinal)
           << " d=" << PageNumber(index.entryOrdinal) << " name=\"" << Utf8(index.recordSetName)
           << "\" ideo=" << (index.ideographic ? 1 : 0) << '\n';
  return 0;
}

const CommandRegistrar kPageName{{"pagename", "ANCHOR",
                                  "an anchor read as a query page's and as an index page's name", &RunPageName}};

}  // namespace
}  // namespace nubrio::tool
