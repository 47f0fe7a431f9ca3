#pragma once

// The run-time error codes of the script engine. Every engine operation
// answers one of them; 0 is success. The number is also the row of the
// message table that error reports show.

#include <cstdint>
#include <string_view>

namespace nubrio {

enum class [[nodiscard]] ScriptErrorCode : std::uint32_t {
  kNone = 0,
  kNoMemory = 1,
  kCannotResolve = 2,
  kObjectUnknown = 3,
  kMemberUnknown = 4,
  kNotAssignable = 5,
  kCannotSetValue = 6,
  kCannotGetValue = 7,
  kNoMathLibrary = 8,
  kInvalidType = 9,
  kBadEval = 10,
  kCannotParse = 11,
  kConversionFailed = 12,
  kBadParameterCount = 13,
  kNoResources = 14,
  kNotImplemented = 15,
  kCannotLoad = 16,
  kNewerFormat = 17,
  kCorruptData = 18,
  kSqlSyntax = 19,
  kSqlUnknownObject = 20,
  kBadOperator = 21,
  kStackUnderflow = 22,
  kBadOpcode = 23,
  kBadLiteralNumber = 24,
  kBadMemberCode = 25,
  kBadHeapState = 26,
  kUnreachableState = 27,
  kUnhandledException = 28,
};

inline constexpr std::uint32_t kScriptErrorCount = 29;

// The message of a code ("Error: Member Unknown: "); empty for codes beyond
// the table.
[[nodiscard]] std::u16string_view GetScriptErrorText(std::uint32_t code);

[[nodiscard]] constexpr bool IsError(ScriptErrorCode code) { return code != ScriptErrorCode::kNone; }

}  // namespace nubrio
