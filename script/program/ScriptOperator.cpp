#include "script/program/ScriptOperator.h"

namespace nubrio {

namespace {

// The rows are indexed by code, so the table must list every code once, in order.
constexpr bool RowsFollowCodes() {
  std::int32_t expected = kFirstScriptToken;
  bool ordered = true;
#define NUBRIO_TOKEN_ORDER(code, ...) ordered = ordered && code == expected++;
  NUBRIO_SCRIPT_TOKENS(NUBRIO_TOKEN_ORDER)
#undef NUBRIO_TOKEN_ORDER
  return ordered && expected == kLastScriptToken + 1;
}
static_assert(RowsFollowCodes(), "the token table lists codes 19..79 in order");

}  // namespace

}  // namespace nubrio
