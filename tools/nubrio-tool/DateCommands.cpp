#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "core/text/TextString.h"
#include "core/time/TimeValue.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

// A time value in milliseconds as text, in a style of the script's Date:
// 0 plain (toString), 1 UTC (toUTCString), 2 the locale's (toLocaleString).
// --utc shows style 0 or 2 in UTC; --date and --time show one part only.
int RunDateFormat(ToolInvocation& call) {
  double milliseconds = 0;
  int style = -1;
  if (call.args.size() == 2) {
    const std::string& time = call.args[0];
    const std::string& styleWord = call.args[1];
    const auto parsedTime = std::from_chars(time.data(), time.data() + time.size(), milliseconds);
    const auto parsedStyle = std::from_chars(styleWord.data(), styleWord.data() + styleWord.size(), style);
    if (parsedTime.ec != std::errc() || parsedTime.ptr != time.data() + time.size() ||
        parsedStyle.ec != std::errc() || parsedStyle.ptr != styleWord.data() + styleWord.size()) {
      style = -1;
    }
  }
  if (style < 0 || style > 2) {
    call.err << "usage: nubrio-tool [--utc] [--date|--time] date-format MILLISECONDS STYLE(0-2)\n";
    return 2;
  }
  const bool utc = style == 1 || call.HasOption("--utc");
  const bool withDate = !call.HasOption("--time");
  const bool withTime = !call.HasOption("--date");
  TextString text;
  if (!TimeValue::Clip(milliseconds).Format(text, utc, withDate, withTime, static_cast<TimeStyle>(style))) {
    call.err << "nubrio-tool: out of memory\n";
    return 1;
  }
  call.out << TextToUtf8(text) << '\n';
  return 0;
}

// A date text as a time value in milliseconds, read as the script's
// Date.parse reads it; --strict reads only the forms date-format writes and
// --no-iso skips the ISO form.
int RunDateParse(ToolInvocation& call) {
  if (call.args.size() != 1) {
    call.err << "usage: nubrio-tool [--strict] [--no-iso] date-parse TEXT\n";
    return 2;
  }
  TextString text = TextFromUtf8(call.args[0]);
  if (!text.ConvertToUtf16()) {
    call.err << "nubrio-tool: cannot read the text\n";
    return 1;
  }
  const char16_t* wide = text.GetWide();
  const TimeValue t = TimeValue::Parse(wide != nullptr ? wide : u"", !call.HasOption("--strict"),
                                       !call.HasOption("--no-iso"));
  if (!t.IsValid()) {
    call.err << "nubrio-tool: not a date: " << call.args[0] << '\n';
    return 1;
  }
  call.out << static_cast<std::int64_t>(t.Value()) << '\n';
  return 0;
}

const CommandRegistrar kDateFormat{{"date-format", "MILLISECONDS STYLE",
                                    "a time value as the script's Date writes it (style 0, 1 or 2)",
                                    &RunDateFormat}};
const CommandRegistrar kDateParse{
    {"date-parse", "TEXT", "a date text as a time value in milliseconds since 1970 UTC", &RunDateParse}};

}  // namespace
}  // namespace nubrio::tool
