/*
 * Turns the record of a failed script run into the three texts of its message and puts them into a
 * format string from the string table. FormatScriptError builds on GetScriptErrorArguments, which
 * can also be called alone.
 */
#include "script/builtins/ScriptErrorReport.h"

#include "core/encoding/LanguageTable.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kScriptErrorMessage = 5030;
constexpr std::uint32_t kNoMathLibraryMessage = 5031;

StringSlice Resource(std::uint32_t id) { return StringSlice::FromWide(GetStringResource(id)); }

}  // namespace

bool GetScriptErrorArguments(const ScriptErrorReport& report, std::array<StringSlice, 3>& arguments) {
  for (StringSlice& argument : arguments) {
    // The texts below are appended, so an array used before must be emptied first.
    argument.Release();
  }
  if (report.code == static_cast<std::uint32_t>(ScriptErrorCode::kNoMathLibrary)) {
    arguments[0] = Resource(kNoMathLibraryMessage);
  } else if (!arguments[0].AppendChars(GetScriptErrorText(report.code))) {
    return false;
  }
  if (!arguments[0].Append(report.detail)) {
    return false;
  }
  if (report.sourceName.IsEmpty()) {
    if (!arguments[1].AppendChars(u"global text")) {
      return false;
    }
  } else {
    arguments[1] = report.sourceName;
  }
  return arguments[2].AppendUnsigned(report.line, 10);
}

bool FormatScriptError(const ScriptErrorReport& report, StringSlice& text) {
  std::array<StringSlice, 3> arguments;
  StringSlice formatted;
  // Formats into a local slice, so text changes only when both steps succeed.
  if (!GetScriptErrorArguments(report, arguments) || !Resource(kScriptErrorMessage).FormatArgs(arguments, formatted)) {
    return false;
  }
  text = std::move(formatted);
  return true;
}

}  // namespace nubrio
