/*
 * Scores how alike two words are from the units they are divided into. ScoreUnits rates a pair of
 * units by the first test it passes, from equal bytes through classes to codes. ScoreSequences
 * walks two segmentations side by side and adds up the pairs and gaps, and ScoreSegmentations
 * keeps the best result over the pairings of two sets. ScoreSimilarity divides both words first; a
 * caller that already holds segmentations can start at ScoreSegmentations. The points come from
 * the tables through GetWord.
 */
#include <algorithm>
#include <limits>

#include "book/index/SpellingTables.h"

namespace nubrio {

namespace {

[[nodiscard]] uint32_t CodedUnits(std::span<const SpellingUnit> units) {
  return static_cast<uint32_t>(
      std::ranges::count_if(units, [](const SpellingUnit& u) { return u.codeCount > 0; }));
}

// Sums are kept in 64 bits and brought into range once at the end, so a large total stops at the
// limit instead of wrapping.
[[nodiscard]] int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool SpellingTables::SameClasses(std::span<const uint8_t> a, std::span<const uint8_t> b) const {
  return std::ranges::equal(a, b, [&](uint8_t x, uint8_t y) { return m_classes[x] == m_classes[y]; });
}

// Codes that map to 0 are dropped on both sides before comparing.
bool SpellingTables::SameMappedCodes(const SpellingUnit& a, const SpellingUnit& b, const uint8_t* map) const {
  std::array<uint8_t, SpellingUnit::kRoom> left{};
  std::array<uint8_t, SpellingUnit::kRoom> right{};
  size_t leftCount = 0;
  size_t rightCount = 0;
  for (uint8_t code : a.Codes()) {
    if (map[code] != 0) left[leftCount++] = map[code];
  }
  for (uint8_t code : b.Codes()) {
    if (map[code] != 0) right[rightCount++] = map[code];
  }
  // Units whose codes all drop out do not count as alike. With map[3] = 0 and map[5] = map[7] = 2,
  // codes 3 5 and 7 both become 2 and match.
  return leftCount > 0 &&
         std::ranges::equal(std::span(left).first(leftCount), std::span(right).first(rightCount));
}

// From the bytes the two units share by class at their starts (p) and
// ends (s).
int32_t SpellingTables::LikenessBonus(const SpellingUnit& a, const SpellingUnit& b) const {
  const size_t shorter = std::min(a.byteCount, b.byteCount);
  size_t prefix = 0;
  while (prefix < shorter && m_classes[a.bytes[prefix]] == m_classes[b.bytes[prefix]]) ++prefix;
  size_t suffix = 0;
  // The two counts may overlap: for aab and ab, with a class for each letter, prefix is 1 and
  // suffix is 2, and the sum of 3 earns the large bonus.
  while (suffix < shorter &&
         m_classes[a.bytes[a.byteCount - 1 - suffix]] == m_classes[b.bytes[b.byteCount - 1 - suffix]]) {
    ++suffix;
  }
  const int32_t small = GetWord(kSmallLikenessBonus);
  if (a.byteCount == 1 || b.byteCount == 1) return prefix != 0 || suffix != 0 ? small : 0;
  // Two units longer than a byte get the small bonus even when they share nothing at either end.
  return prefix + suffix >= 2 ? GetWord(kLargeLikenessBonus) : small;
}

int32_t SpellingTables::ScoreUnits(const SpellingUnit& a, const SpellingUnit& b, bool first) const {
  if (!m_valid) return 0;
  if (std::ranges::equal(a.Bytes(), b.Bytes())) return GetWord(kSameBytesScore);
  // At the start of both words, two units without codes count as the same class whatever their
  // letters are.
  if (SameClasses(a.Bytes(), b.Bytes()) || (first && a.codeCount == 0 && b.codeCount == 0)) {
    return GetWord(kSameClassesScore);
  }
  // Past this line both units have a code, which the read of a.codes[0] below needs.
  if (a.codeCount == 0 || b.codeCount == 0) return 0;
  int64_t score = 0;
  if (std::ranges::equal(a.Codes(), b.Codes())) {
    score = GetWord(kSameCodesScore);
  } else if (SameMappedCodes(a, b, m_firstMap)) {
    score = GetWord(kSameFirstMapScore);
  } else if (SameMappedCodes(a, b, m_secondMap)) {
    score = GetWord(kSameSecondMapScore);
  } else {
    return 0;
  }
  score += LikenessBonus(a, b);
  // Only the first code of a is asked, so swapping a and b can change the score.
  if (m_secondMap[a.codes[0]] != 0) score += GetWord(kSoundBonus);
  return Clamped(score);
}

// A pair that scores nothing is passed by skipping a unit of whichever
// side the next pair then scores better on (b when both score alike),
// at half the gap cost; when neither skip helps the walk ends, and every
// coded unit left costs a gap.
int32_t SpellingTables::ScoreSequences(std::span<const SpellingUnit> a,
                                       std::span<const SpellingUnit> b) const {
  if (!m_valid) return 0;
  const int64_t gap = GetWord(kGapCost);
  int64_t total = 0;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const int32_t pair = ScoreUnits(a[i], b[j], i == 0 && j == 0);
    if (pair != 0) {
      total += pair;
      ++i;
      ++j;
      continue;
    }
    // A side with no next unit offers 0, so it is not skipped on.
    const int32_t skipA = i + 1 < a.size() ? ScoreUnits(a[i + 1], b[j], false) : 0;
    const int32_t skipB = j + 1 < b.size() ? ScoreUnits(a[i], b[j + 1], false) : 0;
    if (skipA <= 0 && skipB <= 0) break;
    if (skipA > skipB) {
      ++i;
    } else {
      ++j;
    }
    // The gap is added, so it lowers the total only when the table holds it as a negative number.
    // The half rounds toward zero: a gap of -5 adds -2.
    total += gap / 2;
  }
  // The longer remainder counts, not the sum: with 3 coded units left in a and 1 in b, 3 gaps are
  // added. Units without codes cost nothing.
  total += gap * std::max(CodedUnits(a.subspan(i)), CodedUnits(b.subspan(j)));
  return Clamped(std::max<int64_t>(total, 0));
}

int32_t SpellingTables::ScoreSegmentations(std::span<const Segmentation> a, std::span<const Segmentation> b,
                                           int32_t floor) const {
  // ScoreSequences gives no less than 0, so a negative floor is returned only when one side has no
  // segmentations.
  int32_t best = floor;
  for (const Segmentation& left : a) {
    for (const Segmentation& right : b) best = std::max(best, ScoreSequences(left, right));
  }
  return best;
}

int32_t SpellingTables::ScoreSimilarity(std::span<const uint8_t> a, std::span<const uint8_t> b,
                                        int32_t floor) const {
  std::vector<Segmentation> left;
  std::vector<Segmentation> right;
  if (!SegmentWord(a, kLookupSegmentations, left) || !SegmentWord(b, kLookupSegmentations, right))
    return floor;
  return ScoreSegmentations(left, right, floor);
}

}  // namespace nubrio
