#pragma once

// Inflection rules of a dictionary's inflection table. A rule is stored as
// the key of its entry: bytes below 20 are operators, the others letters.
// The head part (before the first 2, 3 or 10-19) tells the letters that
// stand before the stem, the tail part those after it; codes 2 and 3 mark
// the endings of the inflected form and of the base form, each stored
// reversed, so that the key of a rule begins with what a look-up probes:
// code 2 and the inflected ending reversed.

#include <cstdint>
#include <span>
#include <vector>

namespace nubrio {

// Operator bytes of a rule.
enum class RuleCode : uint8_t {
  kHeadOfBase = 1,       // opens the head region when looking a form up
  kTailOfInflected = 2,  // opens the tail region when inflecting
  kTailOfBase = 3,       // opens the tail region when looking a form up
  kHeadOfInflected = 4,  // opens the head region when inflecting
  kCopyNone = 10,        // 10 + k copies k letters of the word and ends the region
  kCopyMost = 19,
};
inline constexpr uint8_t kFirstRuleLetter = 20;

// True for the bytes that may follow a probe in a rule's key.
[[nodiscard]] constexpr bool IsRuleCode(uint8_t b) { return (b >= 1 && b <= 4) || (b >= 10 && b <= 19); }

// Where the base ending of a rule of the common shape starts (the index of
// its code 3): code 2 and letters, the inflected ending taken off the word,
// then code 3 and letters, the base ending put on. Zero for any other rule.
[[nodiscard]] size_t PlainRuleBaseAt(std::span<const uint8_t> rule);

// The word transformed by the rule into out: inflected (inflect set) or
// taken back to its base form. The word is consumed from its end: letters
// outside the open region are stripped from it (with check, they must be
// the word's letters there), letters inside are written, and what is left
// of the word, less the head letters to strip, is kept; the head letters
// to add go before it. False (out empty) when the rule does not fit the
// word.
[[nodiscard]] bool ApplyRuleToWord(bool inflect, std::span<const uint8_t> word, std::span<const uint8_t> rule,
                                   bool check, std::vector<uint8_t>& out);

}  // namespace nubrio
