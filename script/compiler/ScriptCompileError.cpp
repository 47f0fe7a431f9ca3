/*
 * Turns two kinds of number into text for error reports: a compile error code into its fixed
 * message, and a token code into the name shown for that token. The two lookups are independent
 * and keep no state. A message index past the table, or a token of zero or below, gives an empty
 * view instead of a failure.
 */
#include "script/compiler/ScriptCompileError.h"

#include "script/names/ScriptName.h"
#include "script/program/ScriptOperator.h"

namespace nubrio {

namespace {

// Indexed by the numeric value of ScriptCompileCode, so the order must match the enum.
constexpr std::u16string_view kMessages[] = {
    u"No Error",
    u"Error: Not enough memory",
    u"Error: Unexpected token found: ",
    u"Error: Unexpected token, expected token was: ",
    u"Error: New line encountered inside a string",
    u"Error: Labelled statement not found",
    u"Error: Cannot use 'return' out of a function",
    u"Error: Declaration error",
    u"Error: Premature end of text (current syntactic rule cannot end there)",
    u"Error: Token does not correspond to any possible token in language",
    u"Error: Number too large or precision problem",
    u"Internal error: Bad rule specification",
    u"Internal error: Bad rule step",
    u"Internal error: Not yet implemented",
};

constexpr std::uint32_t kLastKeyword = 21;

}  // namespace

std::u16string_view GetScriptCompileMessage(ScriptCompileCode code) {
  const auto index = static_cast<std::uint32_t>(code);
  return index < std::size(kMessages) ? kMessages[index] : std::u16string_view();
}

std::u16string_view GetScriptTokenDisplayName(std::int32_t token) {
  if (token > kKnownNameToken) {
    const auto code = static_cast<std::uint32_t>(token - kKnownNameToken);
    // With names starting at 1000, token 1021 gives code 21 and is shown by its keyword, while
    // 1022 is shown as an identifier.
    if (code > kLastKeyword) {
      return GetScriptOperatorInfo(static_cast<std::uint32_t>(ScriptToken::kIdentifier)).display;
    }
    StringSlice name;
    return ScriptNames::GetName(code, name) ? name.View() : std::u16string_view();
  }
  return token > 0 ? GetScriptOperatorInfo(static_cast<std::uint32_t>(token)).display : std::u16string_view();
}

}  // namespace nubrio
