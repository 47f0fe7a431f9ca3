// Any bytes as an inflection rule and a word: the first byte splits the
// rest (its value, cut to the input, is the rule's length). The rule is
// applied both ways, with and without the check of stripped letters; a
// checked look-up that succeeds strips only letters the word has, so
// inflecting its result with the same rule gives a word no longer than
// both put together.
#include <cstdint>
#include <vector>

#include "book/index/InflectionRule.h"
#include "fuzz/FuzzCheck.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t ruleLength = std::min<size_t>(data[0], size - 1);
  const std::span<const uint8_t> rule(data + 1, ruleLength);
  const std::span<const uint8_t> word(data + 1 + ruleLength, size - 1 - ruleLength);
  std::vector<uint8_t> out;
  for (bool inflect : {false, true}) {
    for (bool check : {false, true}) {
      if (nubrio::ApplyRuleToWord(inflect, word, rule, check, out)) {
        Check(out.size() <= word.size() + rule.size());
      } else {
        Check(out.empty());
      }
    }
  }
  std::vector<uint8_t> base;
  if (nubrio::ApplyRuleToWord(false, word, rule, true, base)) {
    std::vector<uint8_t> again;
    if (nubrio::ApplyRuleToWord(true, base, rule, true, again))
      Check(again.size() <= base.size() + rule.size());
  }
  return 0;
}
