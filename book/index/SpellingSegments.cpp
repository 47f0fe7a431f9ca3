#include <algorithm>

#include "book/index/SpellingTables.h"

namespace nubrio {

namespace {

// Calls of the segmentation walk per word: every way the look-up keeps is
// found well within it, and a table whose alternatives multiply at every
// byte cannot make the walk run on.
constexpr uint32_t kSegmentBudget = 4096;

}  // namespace

bool SpellingTables::SegmentWord(std::span<const uint8_t> word, uint32_t most,
                                 std::vector<Segmentation>& out) const {
  out.clear();
  if (!m_valid || word.empty() || most == 0) return false;
  Segmentation current;
  current.reserve(word.size());
  uint32_t budget = kSegmentBudget;
  Segment(word, 0, most, current, out, budget);
  return !out.empty();
}

void SpellingTables::Segment(std::span<const uint8_t> word, uint32_t position, uint32_t most,
                             Segmentation& current, std::vector<Segmentation>& out, uint32_t& budget) const {
  if (out.size() >= most || budget == 0) return;
  --budget;
  if (position == word.size()) {
    out.push_back(current);
    return;
  }
  Rule rule;
  for (uint32_t at = ChainStart(word[position]); ReadRule(at, rule); at = rule.next) {
    if (rule.match.empty() || !ContextsMatch(rule, word, position)) continue;
    // This rule and each following one with the same contexts and match
    // give the unit its codes, one way each.
    const size_t matched = rule.match.size();
    for (Rule way = rule;;) {
      if (matched > SpellingUnit::kRoom || way.output.size() > SpellingUnit::kRoom) return;
      SpellingUnit unit;
      std::copy_n(word.begin() + position, matched, unit.bytes.begin());
      unit.byteCount = static_cast<uint8_t>(matched);
      std::ranges::copy(way.output, unit.codes.begin());
      unit.codeCount = static_cast<uint8_t>(way.output.size());
      current.push_back(unit);
      Segment(word, position + static_cast<uint32_t>(matched), most, current, out, budget);
      current.pop_back();
      Rule next;
      if (out.size() >= most || !ReadRule(way.next, next) || !SameContexts(way, next)) return;
      way = next;
    }
  }
  SpellingUnit single;
  single.bytes[0] = word[position];
  single.byteCount = 1;
  current.push_back(single);
  Segment(word, position + 1, most, current, out, budget);
  current.pop_back();
}

}  // namespace nubrio
