#pragma once

// What a failed compile reports: a parser message number with the line and
// column where it stopped and, for an unexpected token or a missing one,
// that token's display name.

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"

namespace nubrio {

enum class ScriptCompileCode : std::uint32_t {
  kNone = 0,
  kNoMemory = 1,
  kUnexpectedToken = 2,
  kExpectedToken = 3,
  kNewLineInString = 4,
  kNoEnclosingLoop = 5,
  kReturnOutsideFunction = 6,
  kDeclarationError = 7,
  kPrematureEnd = 8,
  kNoSuchToken = 9,
  kBadNumber = 10,
  kBadRule = 11,
  kBadRuleStep = 12,
  kNotImplemented = 13,
};

struct ScriptCompileError {
  ScriptCompileCode code = ScriptCompileCode::kNone;
  std::uint32_t line = 0;
  std::uint32_t column = 0;  // source position minus the start of the line
  StringSlice text;          // the token's display name for codes 2 and 3
};

// The parser's message for a code ("Error: Unexpected token found: "); empty
// beyond the table.
[[nodiscard]] std::u16string_view GetScriptCompileMessage(ScriptCompileCode code);

// The display name of a token code: punctuation and operators as written
// ("-- (prefix)"), literal classes by name ("string"), keywords (1000 + name
// code) by their keyword, other known names as "identifier"; empty for the
// end of the text and other codes.
[[nodiscard]] std::u16string_view GetScriptTokenDisplayName(std::int32_t token);

}  // namespace nubrio
