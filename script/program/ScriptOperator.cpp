#include "script/program/ScriptOperator.h"

namespace nubrio {

namespace {

constexpr ScriptOperatorInfo kNoOperator{{}, -1, 0, ScriptOperatorAction::kNone};

constexpr ScriptOperatorInfo kOperators[kLastScriptToken - kFirstScriptToken + 1] = {
#define NUBRIO_TOKEN_ROW(code, Name, display, precedence, operands, action) \
  {u"" display, precedence, operands, ScriptOperatorAction::action},
    NUBRIO_SCRIPT_TOKENS(NUBRIO_TOKEN_ROW)
#undef NUBRIO_TOKEN_ROW
};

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

const ScriptOperatorInfo& GetScriptOperatorInfo(std::uint32_t code) {
  if (code < static_cast<std::uint32_t>(kFirstScriptToken) || code > static_cast<std::uint32_t>(kLastScriptToken)) {
    return kNoOperator;
  }
  return kOperators[code - kFirstScriptToken];
}

}  // namespace nubrio
