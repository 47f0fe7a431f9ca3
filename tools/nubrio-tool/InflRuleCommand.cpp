// infl-rule: an inflection rule of a dictionary applied to a word, taking
// an inflected form back to its base form (or, with --inflect, a base form
// to the inflected one). Operator bytes of the rule are written <n>.
#include <charconv>
#include <ostream>
#include <string>
#include <vector>

#include "book/index/InflectionRule.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// "<n>" gives byte n (0-255); any other character stands for itself.
bool ParseRule(const std::string& text, std::vector<uint8_t>& rule) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '<') {
      rule.push_back(static_cast<uint8_t>(text[at]));
      continue;
    }
    const size_t close = text.find('>', at);
    unsigned value = 0;
    if (close == std::string::npos) return false;
    const auto parsed = std::from_chars(text.data() + at + 1, text.data() + close, value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + close || value > 0xFF) return false;
    rule.push_back(static_cast<uint8_t>(value));
    at = close;
  }
  return true;
}

int RunInflRule(ToolInvocation& call) {
  std::vector<std::string> args = call.args;
  const bool inflect = !args.empty() && args[0] == "--inflect";
  if (inflect) args.erase(args.begin());
  std::vector<uint8_t> rule;
  if (args.size() != 2 || !ParseRule(args[1], rule)) {
    call.err << "usage: nubrio-tool infl-rule [--inflect] WORD RULE (bytes below 20 written <n>)\n";
    return 2;
  }
  const std::vector<uint8_t> word(args[0].begin(), args[0].end());
  std::vector<uint8_t> out;
  if (!ApplyRuleToWord(inflect, word, rule, true, out)) {
    call.out << "none\n";
    return 1;
  }
  call.out << std::string(out.begin(), out.end()) << '\n';
  return 0;
}

const CommandRegistrar kInflRule{
    {"infl-rule", "[--inflect] WORD RULE",
     "an inflection rule applied to a word: its base form, or with --inflect its "
     "inflected form (rule bytes below 20 written <n>)",
     &RunInflRule}};

}  // namespace
}  // namespace nubrio::tool
