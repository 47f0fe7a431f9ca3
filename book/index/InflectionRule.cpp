/*
 * Applies a coded inflection rule to a word, in either direction, to get the other form. Rule
 * bytes from kFirstRuleLetter up are letters and lower ones are codes that say what to do with the
 * letters after them. ApplyRuleToWord first tries the short path for plain ending swaps, then
 * falls back to the general walk, which splits the rule into head and tail and builds the result
 * from its last letter to its first.
 */
#include "book/index/InflectionRule.h"

#include <algorithm>

namespace nubrio {

namespace {

[[nodiscard]] constexpr uint8_t Code(RuleCode code) { return static_cast<uint8_t>(code); }

[[nodiscard]] bool StartsTail(uint8_t b) {
  return b == Code(RuleCode::kTailOfInflected) || b == Code(RuleCode::kTailOfBase) ||
         (b >= Code(RuleCode::kCopyNone) && b <= Code(RuleCode::kCopyMost));
}

// The letters of the head part: those to strip from the word's start (in
// the region the direction opens) and those to add before it.
struct HeadLetters {
  std::vector<uint8_t> strip;
  std::vector<uint8_t> add;
};

HeadLetters ReadHead(bool inflect, std::span<const uint8_t> head) {
  const uint8_t opens = Code(inflect ? RuleCode::kHeadOfInflected : RuleCode::kHeadOfBase);
  const uint8_t closes = Code(inflect ? RuleCode::kHeadOfBase : RuleCode::kHeadOfInflected);
  HeadLetters letters;
  bool active = false;
  // Letters ahead of any head code count as letters to add. Codes other than the two head codes
  // are passed over.
  for (uint8_t b : head) {
    if (b == opens) {
      active = true;
    } else if (b == closes) {
      active = false;
    } else if (b >= kFirstRuleLetter) {
      (active ? letters.strip : letters.add).push_back(b);
    }
  }
  return letters;
}

// A rule of the common shape <2> inflected ending <3> base ending (each
// reversed, letters only) taken back from a word without the general
// walk: the ending checked and replaced. False when the rule has another
// shape; fits tells whether it fits the word.
bool TakeBackPlainRule(std::span<const uint8_t> word, std::span<const uint8_t> rule,
                       std::vector<uint8_t>& out, bool& fits) {
  const size_t base = PlainRuleBaseAt(rule);
  // 0 is free to mean "not plain", since the base code follows the first byte: it is at 1 even
  // when the inflected ending is empty.
  if (base == 0) return false;
  const size_t strip = base - 1;
  out.clear();
  // For "cities" and the rule <2>sei<3>y, base is 4 and strip 3. The reversed ending s, e, i is
  // compared with the word read backwards, "cit" is kept, and the base ending is appended in
  // reverse to give "city".
  fits = strip <= word.size() &&
         std::equal(rule.begin() + 1, rule.begin() + static_cast<ptrdiff_t>(base), word.rbegin());
  if (!fits) return true;
  out.assign(word.begin(), word.end() - static_cast<ptrdiff_t>(strip));
  out.insert(out.end(), rule.rbegin(), rule.rend() - static_cast<ptrdiff_t>(base) - 1);
  return true;
}

}  // namespace

size_t PlainRuleBaseAt(std::span<const uint8_t> rule) {
  if (rule.empty() || rule[0] != Code(RuleCode::kTailOfInflected)) return 0;
  size_t base = 1;
  while (base < rule.size() && rule[base] >= kFirstRuleLetter) ++base;
  if (base == rule.size() || rule[base] != Code(RuleCode::kTailOfBase)) return 0;
  const bool lettersAfter = std::all_of(rule.begin() + static_cast<ptrdiff_t>(base) + 1, rule.end(),
                                        [](uint8_t b) { return b >= kFirstRuleLetter; });
  return lettersAfter ? base : 0;
}

// The output is cleared before the word is read, so neither word nor rule may view its storage. On
// failure it is left empty.
bool ApplyRuleToWord(bool inflect, std::span<const uint8_t> word, std::span<const uint8_t> rule, bool check,
                     std::vector<uint8_t>& out) {
  bool fits = false;
  if (!inflect && check && TakeBackPlainRule(word, rule, out, fits)) return fits;
  out.clear();
  // A rule without a tail code gives the rule's size here, so all of it is head and the loop below
  // does nothing.
  const auto tailAt = static_cast<size_t>(std::ranges::find_if(rule, StartsTail) - rule.begin());
  const HeadLetters head = ReadHead(inflect, rule.first(tailAt));
  const uint8_t opens = Code(inflect ? RuleCode::kTailOfInflected : RuleCode::kTailOfBase);
  size_t end = word.size();
  bool active = false;
  auto fail = [&out] {
    out.clear();
    return false;
  };
  for (uint8_t b : rule.subspan(tailAt)) {
    if (b == Code(RuleCode::kTailOfInflected) || b == Code(RuleCode::kTailOfBase)) {
      active = b == opens;
    } else if (b >= Code(RuleCode::kCopyNone) && b <= Code(RuleCode::kCopyMost)) {
      // The copied letters move from the word's end to the output, and later letters act on what
      // precedes them. Copying 2 from "mouse" outputs e, s and leaves "mou", so the next letter to
      // strip is checked against u.
      const size_t count = b - Code(RuleCode::kCopyNone);
      if (count > end) return fail();
      for (size_t n = 0; n < count; ++n) out.push_back(word[--end]);
      active = false;
    } else if (b >= kFirstRuleLetter) {
      if (active) {
        out.push_back(b);
      } else {
        // Without check the rule's letter only counts: any letter of the word is dropped for it,
        // but running out of word still fails.
        if (end == 0 || (check && word[end - 1] != b)) return fail();
        --end;
      }
    }
  }
  // The head may strip only what the tail has left, so no letter is used twice: with 2 letters
  // left, a head of 3 fails.
  if (head.strip.size() > end) return fail();
  if (check && !std::ranges::equal(word.first(head.strip.size()), head.strip)) return fail();
  // The untouched middle goes in backwards, then the added head, also backwards, so that the one
  // reversal at the end puts everything in reading order. Inflecting "city" with <2>sei<3>y
  // collects "seitic", which becomes "cities".
  for (size_t at = end; at > head.strip.size(); --at) out.push_back(word[at - 1]);
  out.insert(out.end(), head.add.rbegin(), head.add.rend());
  std::ranges::reverse(out);
  return true;
}

}  // namespace nubrio
