/*
 * Prints the text that one of the reader's status label formatters makes of two numbers. The first
 * word selects a shared formatter, and the numbers are passed to it in the order given.
 */
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "reader/labels/LabelFormatter.h"
#include "tools/nubrio-tool/ToolCommand.h"
#include "tools/nubrio-tool/ToolText.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "usage: nubrio-tool label page|percent|time A B\n";

bool ParseWord(const std::string& text, std::uint32_t& value) {
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && code == std::errc() && end == text.data() + text.size();
}

// The formatters are shared objects that the caller only borrows. An unknown name gives null.
const LabelFormatter* FormatterNamed(const std::string& name) {
  if (name == "page") {
    return g_pageNumberFormatter;
  }
  if (name == "percent") {
    return g_percentFormatter;
  }
  return name == "time" ? g_timePairFormatter : nullptr;
}

int RunLabel(ToolInvocation& call) {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  // A wrong word count also gives a null formatter, so the test below stops before it reads
  // args[1] or args[2], which may not exist.
  const LabelFormatter* formatter = call.args.size() == 3 ? FormatterNamed(call.args[0]) : nullptr;
  if (formatter == nullptr || !ParseWord(call.args[1], a) || !ParseWord(call.args[2], b)) {
    call.err << kUsage;
    return 2;
  }
  TextString label;
  formatter->Format(label, a, b);
  call.out << TextToUtf8(label) << '\n';
  return 0;
}

const CommandRegistrar kLabel{{"label", "page|percent|time A B",
                               "a status label: page number, percentage, or two times in seconds", &RunLabel}};

}  // namespace
}  // namespace nubrio::tool
