// Any text as a query over a small dictionary book, with and without its
// n-gram companion. The query succeeds or fails with no memory (1), a
// syntax error (19) or an unknown name (20); a result walks its matches in
// index order both ways within a step budget, both walks agree when they
// end, the companion changes no row, and a random draw lands on a match.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "database/query/QueryParser.h"
#include "fuzz/QueryFuzzBook.h"
#include "fuzz/ScriptFuzzRun.h"

namespace {

using nubrio::fuzz::Check;

constexpr std::size_t kMaxText = 2048;
constexpr std::uint32_t kSteps = 64;

constexpr char kWords[] =
    "act\narc\nbat\tanimal\tflies\ncab\tthing\ncaf\xC3\xA9\tplace\ncan\ncan\ncar\tthing\ncart\tthing\n"
    "cat\tanimal\tpurrs\ncoat\ncot\ndog\tanimal\tbarks\nrat\tanimal\tgnaws\nstar\ntac\ntaco\tfood\ntar\n"
    "zoo\tplace\n";

nubrio::BookDatabase& Book(bool companion) {
  static const nubrio::RefPtr<nubrio::BookDatabase> plain =
      nubrio::fuzz::OpenQueryBook("query-text", "plain.pdb", nubrio::test::ParseDictionaryLines(kWords), false);
  static const nubrio::RefPtr<nubrio::BookDatabase> withCompanion =
      nubrio::fuzz::OpenQueryBook("query-text", "companion.pdb", nubrio::test::ParseDictionaryLines(kWords), true);
  return companion ? *withCompanion : *plain;
}

// The forward walk's matches when it ended, else nothing to compare.
std::vector<std::uint32_t> Run(const std::u16string& text, bool companion, bool& complete) {
  complete = false;
  nubrio::RefPtr<nubrio::QueryResult> result;
  const nubrio::ScriptErrorCode error = nubrio::RunQuery(text, &Book(companion), result);
  using nubrio::ScriptErrorCode;
  Check(error == ScriptErrorCode::kNone || error == ScriptErrorCode::kNoMemory ||
        error == ScriptErrorCode::kSqlSyntax || error == ScriptErrorCode::kSqlUnknownObject);
  Check(!result == nubrio::IsError(error));
  if (!result) return {};
  bool forwardDone = false;
  bool backDone = false;
  std::vector<std::uint32_t> forward = nubrio::fuzz::WalkMatches(*result, false, kSteps, forwardDone);
  std::vector<std::uint32_t> back = nubrio::fuzz::WalkMatches(*result, true, kSteps, backDone);
  std::reverse(back.begin(), back.end());
  if (forwardDone && backDone) Check(forward == back);
  nubrio::QueryCursor cursor;
  (void)result->Random(cursor);
  const std::uint32_t drawn = nubrio::fuzz::PlaceOf(*result, cursor);
  if (forwardDone) {
    Check(forward.empty() ? drawn == nubrio::kPastEndOrdinal : std::ranges::binary_search(forward, drawn));
  }
  complete = forwardDone;
  return forward;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxText) return 0;
  const std::u16string text = nubrio::fuzz::ScriptTextOf(data, size);
  bool plainDone = false;
  bool companionDone = false;
  const std::vector<std::uint32_t> plain = Run(text, false, plainDone);
  const std::vector<std::uint32_t> withCompanion = Run(text, true, companionDone);
  if (plainDone && companionDone) Check(plain == withCompanion);
  return 0;
}
