#include <gtest/gtest.h>

#include <string>

#include "book/index/InflectionRule.h"

namespace nubrio {
namespace {

// Rules are written with <n> for the operator byte n.
std::vector<uint8_t> RuleBytes(std::string_view text) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '<') {
      const size_t close = text.find('>', at);
      out.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(at + 1, close - at - 1)))));
      at = close;
    } else {
      out.push_back(static_cast<uint8_t>(text[at]));
    }
  }
  return out;
}

TEST(InflectionRule, AppliedBothWays) {
  struct Case {
    bool inflect;
    const char* word;
    const char* rule;
    bool check;
    const char* result;  // null: the rule does not fit
  };
  const Case cases[] = {
      {false, "cities", "<2>sei<3>y", true, "city"},
      {true, "city", "<2>sei<3>y", true, "cities"},
      {true, "walk", "<2>de<3>", true, "walked"},
      {false, "walked", "<2>de<3>", true, "walk"},
      {false, "walkes", "<2>de<3>", true, nullptr},
      {false, "walkes", "<2>de<3>", false, "walk"},
      {true, "city", "<2>sei<3>y", true, "cities"},
      {true, "citx", "<2>sei<3>y", true, nullptr},
      {false, "ed", "<2>de<3>", true, ""},
      {false, "d", "<2>de<3>", true, nullptr},
      // Head letters: "ge" before the stem of a participle.
      {false, "gesagt", "<1>ge<2>t<3>ne", true, "sagen"},
      {true, "sagen", "<1>ge<2>t<3>ne", true, "gesagt"},
      {false, "besagt", "<1>ge<2>t<3>ne", true, nullptr},
      {false, "besagt", "<1>ge<2>t<3>ne", false, "sagen"},
      // Copies keep letters of the word's end past the changed ending.
      {false, "abes", "<11><2>e<3>", true, "abs"},
      {true, "abs", "<11><2>e<3>", true, "abes"},
      {false, "ab", "<19>", true, nullptr},
      {false, "ab", "<12>", true, "ab"},
      // Head letters to strip beyond the word's length fail the rule.
      {false, "ab", "<1>abc<2><3>", false, nullptr},
      {false, "abc", "<1>abc<2>c<3>", false, nullptr},
      {false, "abc", "<1>ab<2>c<3>", true, ""},
      // A region code that does not open a region closes the open one.
      {true, "ab", "<2>x<3>y<2>z", false, "azx"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {'?'};
    const std::string word = c.word;
    const bool applied = ApplyRuleToWord(c.inflect, std::vector<uint8_t>(word.begin(), word.end()),
                                         RuleBytes(c.rule), c.check, out);
    EXPECT_EQ(applied, c.result != nullptr) << c.word << " " << c.rule;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.result != nullptr ? c.result : "")
        << c.word << " " << c.rule;
  }
}

}  // namespace
}  // namespace nubrio
