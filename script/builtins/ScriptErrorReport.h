#pragma once

// The record a failed script run leaves behind, and the message the user
// is shown for it.

#include <array>
#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

struct ScriptErrorReport {
  std::uint32_t code = 0;  // a ScriptErrorCode; 0 = no error
  std::uint32_t line = 0;
  StringSlice sourceName;  // empty for inline text
  StringSlice detail;      // appended to the code's text (the unknown name of codes 3 and 4)
};

// What a report names: the code's text and the detail (string 5031 for
// code 8), the source name ("global text" when empty) and the line. False
// when memory runs out.
[[nodiscard]] bool GetScriptErrorArguments(const ScriptErrorReport& report, std::array<StringSlice, 3>& arguments);
// String 5030 of the string table, formatted with %1, %2 and %3 the
// report's arguments. False when memory runs out.
[[nodiscard]] bool FormatScriptError(const ScriptErrorReport& report, StringSlice& text);

}  // namespace nubrio
