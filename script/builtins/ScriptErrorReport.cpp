#include "script/builtins/ScriptErrorReport.h"

#include "core/encoding/LanguageTable.h"
#include "script/values/ScriptErrorCode.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kScriptErrorMessage = 5030;
constexpr std::uint32_t kNoMathLibraryMessage = 5031;

StringSlice Resource(std::uint32_t id) { return StringSlice::FromWide(GetStringResource(id)); }

}  // namespace

bool FormatScriptError(const ScriptErrorReport& report, StringSlice& text) {
  StringSlice arguments[3];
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
  if (!arguments[2].AppendUnsigned(report.line, 10)) {
    return false;
  }
  StringSlice formatted;
  if (!Resource(kScriptErrorMessage).FormatArgs(arguments, formatted)) {
    return false;
  }
  text = std::move(formatted);
  return true;
}

}  // namespace nubrio
