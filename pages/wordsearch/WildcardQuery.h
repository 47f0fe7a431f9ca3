#pragma once

// A word typed into the word-search view with wildcards becomes a query of
// the query language: '?' and its full-width form stand for one character
// and become the like pattern's '_'; '*' and its full-width form stand for
// any run and become '%'. The query asks the view's table (or narrows the
// query that made the view's list) for the keys like the pattern; the page
// that answers is opened with the command "sql_search" and these arguments.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

class HostCommand;

// True when the text holds a wildcard; count is then the number of
// characters before the first one.
[[nodiscard]] bool FindWildcard(const StringSlice& text, std::uint32_t& count);

// The like literal of a typed text: quotes doubled, wildcards mapped, and
// control characters (which no string literal of a query holds) taken as
// '_'. False when memory runs out.
[[nodiscard]] bool BuildLikeLiteral(const StringSlice& typed, StringSlice& literal);

// The query: after the stored query when there is one, else over the table
// of that id. False when memory runs out.
[[nodiscard]] bool BuildWildcardQuery(const StringSlice& typed, const StringSlice& storedQuery, std::uint32_t tableId,
                                      StringSlice& query);

// What a wildcard search starts from: the view's typed text, the query
// that made its list (empty for an index page), its table and the
// arguments the result page takes from the view.
struct WildcardSearch {
  static constexpr std::uint32_t kCommandObject = 23;
  // The result page has no search box on a level that is not its last.
  static constexpr std::uint32_t kResultOptions = 0x0100;
  // The view's option that the result page keeps.
  static constexpr std::uint32_t kKeptOptions = 0x0400;

  StringSlice typed;
  StringSlice storedQuery;
  bool hasTable = false;
  std::uint32_t tableId = 0;
  std::int32_t referencePosition = -1;
  StringSlice recordSetName;
  std::uint32_t viewOptions = 0;
};

enum class WildcardOutcome {
  kNoWildcard,  // the caller tries its next kind of search
  kNoTable,     // nothing can be searched; the search counts as made
  kCommand,     // the command is built
};

// The "sql_search" command that opens the result page, titled by string
// 5115. A command whose arguments cannot all be appended (memory) is still
// made, with those appended so far.
[[nodiscard]] WildcardOutcome BuildWildcardCommand(const WildcardSearch& search, HostCommand& command);

}  // namespace nubrio
