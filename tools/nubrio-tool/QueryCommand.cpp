// query: runs a query of the query language over a book and walks its
// matches, as scripts and table pages do: "ORDINAL KEY" per match and
// "count=N", or "error CODE" when the query fails.
#include <ostream>

#include "database/query/QueryParser.h"
#include "tools/nubrio-tool/DocumentArgument.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "platform/backend/Utf8.h"
#include "tools/nubrio-tool/BookText.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "usage: nubrio-tool query [--nodes] [--back] [--steps SEQ] BOOK QUERY\n";

struct Options {
  bool nodes = false;
  bool back = false;
  // A walk spelled in letters, n for next and p for previous. Empty means the full walk from one
  // end to the other.
  std::string steps;
  std::vector<std::string> rest;
};

// Words that match no option are collected in order and must come to exactly two, the book and
// then the query. A misspelled option therefore counts as one of them and usually breaks the
// count.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--nodes") {
      options.nodes = true;
    } else if (args[i] == "--back") {
      options.back = true;
    } else if (args[i] == "--steps" && i + 1 < args.size()) {
      options.steps = args[++i];
      if (options.steps.find_first_not_of("np") != std::string::npos) return false;
    } else {
      options.rest.push_back(args[i]);
    }
  }
  return options.rest.size() == 2;
}

// "ORDINAL KEY" of the cursor's entry; false at either end.
bool PrintMatch(std::ostream& out, QueryResult& result, const QueryCursor& cursor) {
  const IndexPosition& at = cursor.GetPosition();
  // Both ends of the walk are sentinel positions, so this one test ends the loop in either
  // direction.
  if (at.IsSentinel()) return false;
  StringSlice key;
  (void)result.GetKeyText(cursor, key);
  out << result.GetTable()->OrdinalFromPosition(at) << ' ' << Utf16ToUtf8(key.Data(), key.Length()) << '\n';
  return true;
}

int RunQueryCommand(ToolInvocation& call) {
  Options options;
  if (!ParseOptions(call.args, options)) {
    call.err << kUsage;
    return 2;
  }
  ToolDocuments documents(false);
  RefPtr<Document> document = OpenArgumentDocument(options.rest[0], documents, call.err);
  if (!document) return 1;
  RefPtr<QueryResult> result;
  const std::u16string text = platform::Utf8ToUtf16(options.rest[1]);
  const ScriptErrorCode error = RunQuery(text, document.Get(), result);
  // A failed query is a result of the command, so its code goes to the normal output, unlike usage
  // and document errors.
  if (IsError(error)) {
    call.out << "error " << static_cast<unsigned>(error) << '\n';
    return 1;
  }
  if (options.nodes) {
    call.out << "nodes";
    for (std::uint32_t i = 0; i < result->NodeCount(); ++i) call.out << ' ' << static_cast<unsigned>(result->NodeKind(i));
    call.out << '\n';
  }
  QueryCursor cursor;
  std::uint32_t count = 0;
  (void)result->First(cursor);
  if (!options.steps.empty()) {
    // Drops the match that First found, so that the first letter of the sequence makes the first
    // move.
    cursor.SetPosition(IndexPosition::None());
    // A step that reaches no entry prints "none" and the walk goes on with the next letter. The
    // count grows with each printed match, so one visited twice counts twice.
    for (char step : options.steps) {
      (void)(step == 'n' ? result->Next(cursor) : result->Previous(cursor));
      if (PrintMatch(call.out, *result, cursor)) {
        ++count;
      } else {
        call.out << "none\n";
      }
    }
  } else {
    if (options.back) {
      // Starts beyond the last match, so that one Previous lands on it; --back then replaces the
      // cursor that First had set.
      cursor.SetPosition(IndexPosition::PastEnd());
      (void)result->Previous(cursor);
    }
    // Prints before moving, so the cursor must already stand on the first match to show. With no
    // match the loop does not run and the count is 0.
    while (PrintMatch(call.out, *result, cursor)) {
      ++count;
      (void)(options.back ? result->Previous(cursor) : result->Next(cursor));
    }
  }
  call.out << "count=" << count << '\n';
  return 0;
}

const CommandRegistrar kRegistrar{{"query", "[--nodes] [--back] [--steps SEQ] BOOK QUERY",
                                   "run a query over a book's index and walk its matches", &RunQueryCommand}};

}  // namespace
}  // namespace nubrio::tool
