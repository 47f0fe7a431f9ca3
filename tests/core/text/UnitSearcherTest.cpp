/*
 * Tests UnitSearcher against answers that are easy to trust by reading: a table of fixed cases,
 * then a plain walk that tries each start in turn on thousands of random texts. A last test counts
 * the units read, since a searcher could give right answers and still take quadratic time. Both
 * directions are covered throughout, with one position serving as the lowest start for FindFirst
 * and the highest for FindLast.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text/UnitSearcher.h"

namespace nubrio {
namespace {

constexpr std::size_t kNone = UnitSearcher::kNotFound;

// The searches as a plain walk would answer them.
std::size_t WalkFirst(std::u16string_view text, std::u16string_view pattern, std::size_t from, bool fold) {
  // Folding touches A to Z alone, so accented capitals stay different from their small forms.
  auto same = [fold](char16_t a, char16_t b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return fold ? lower(a) == lower(b) : a == b;
  };
  // The sum is compared, not a difference of sizes, because an unsigned difference would wrap for
  // a pattern longer than the text.
  for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < pattern.size() && same(text[at + i], pattern[i])) {
      ++i;
    }
    if (i == pattern.size()) {
      return at;
    }
  }
  return kNone;
}

std::size_t WalkLast(std::u16string_view text, std::u16string_view pattern, std::size_t last, bool fold) {
  std::size_t found = kNone;
  // Each search resumes one unit after the last hit, not after its end, so overlapping matches
  // count: "aa" in "aaaa" is found at 0, 1 and 2.
  for (std::size_t at = WalkFirst(text, pattern, 0, fold); at != kNone && at <= last;
       at = WalkFirst(text, pattern, at + 1, fold)) {
    found = at;
  }
  return found;
}

TEST(UnitSearcher, FindsWhatAWalkFinds) {
  const struct {
    std::u16string_view text;
    std::u16string_view pattern;
    std::size_t from;
    std::size_t first;
    std::size_t last;  // at or before from
  } cases[] = {
      {u"abcabc", u"c", 0, 2, kNone},
      {u"abcabc", u"c", 3, 5, 2},
      {u"abcabc", u"abc", 3, 3, 3},
      {u"aaaa", u"aa", 1, 1, 1},
      {u"aaab", u"aab", 0, 1, kNone},
      {u"abc", u"", 1, 1, 1},
      {u"abc", u"", 4, kNone, 3},
      {u"abc", u"abcd", 0, kNone, kNone},
      {u"", u"a", 0, kNone, kNone},
      {u"xyxyxyz", u"xyxyz", 0, 2, kNone},
      {u"\U0001F600\U0001F600", u"\U0001F600", 1, 2, 0},
  };
  // For "c" in "abcabc" from 3, the first match at or after is 5 and the last at or before is 2.
  // An empty pattern matches at each position up to the text's size, so from 4 in "abc" finds
  // nothing forward and 3 backward.
  for (const auto& c : cases) {
    const UnitSearcher searcher(c.pattern);
    EXPECT_EQ(searcher.FindFirst(c.text, c.from), c.first) << c.from;
    EXPECT_EQ(searcher.FindLast(c.text, c.from), c.last) << c.from;
  }
  const UnitSearcher folded(u"aB", UnitSearcher::Case::kFoldAscii);
  EXPECT_EQ(folded.FindFirst(u"xAbAB"), 1u);
  EXPECT_EQ(folded.FindLast(u"xAbAB", 9), 3u);
  EXPECT_EQ(UnitSearcher(u"\u00e9", UnitSearcher::Case::kFoldAscii).FindFirst(u"\u00c9"), kNone);
}

// Short texts over small alphabets hold every overlap and period a
// pattern can have.
TEST(UnitSearcher, AgreesWithAWalkOnRandomTexts) {
  // The fixed seed makes the same texts come up in each run, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  const std::u16string letters = u"abAB";
  auto make = [&](std::size_t length, std::size_t alphabet) {
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) {
      text += letters[random() % alphabet];
    }
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::size_t alphabet = 1 + random() % 4;
    const std::u16string text = make(random() % 40, alphabet);
    std::u16string pattern = make(random() % 8, alphabet);
    // Every third round cuts the pattern out of the text, so that matches are certain to occur for
    // longer patterns too.
    if (round % 3 == 0 && !text.empty()) {
      const std::size_t start = random() % text.size();
      pattern = text.substr(start, random() % (text.size() - start + 1));
    }
    const bool fold = round % 2 == 0;
    const UnitSearcher searcher(pattern, fold ? UnitSearcher::Case::kFoldAscii : UnitSearcher::Case::kExact);
    // The range reaches one past the text's size, to cover starts beyond the end.
    const std::size_t from = random() % (text.size() + 2);
    if (!pattern.empty()) {
      ASSERT_EQ(searcher.FindFirst(text, from), WalkFirst(text, pattern, from, fold)) << round;
      ASSERT_EQ(searcher.FindLast(text, from), WalkLast(text, pattern, from, fold)) << round;
    }
  }
}

// Texts and patterns that make a plain walk quadratic.
TEST(UnitSearcher, ReadsEachUnitAFewTimesAtMost) {
  const std::size_t n = 1u << 16;
  const std::u16string xs(n, u'x');
  std::u16string ab;
  for (std::size_t i = 0; i < n; ++i) {
    // The text repeats with a period of 7, six 'a' and one 'b', so long partial matches recur at
    // regular distances.
    ab += i % 7 == 6 ? u'b' : u'a';
  }
  const struct {
    std::u16string text;
    std::u16string pattern;
  } cases[] = {
      {xs, xs.substr(0, n / 2) + u'y'},
      {xs, u'y' + xs.substr(0, n / 2)},
      {xs, xs.substr(0, n / 2) + u'y' + xs.substr(0, n / 4)},
      {ab, ab.substr(0, n / 2) + u'c'},
      {ab, ab.substr(7, n / 3)},
  };
  for (const auto& c : cases) {
    const UnitSearcher first(c.pattern);
    (void)first.FindFirst(c.text);
    // The bound is linear. In the first case a plain walk would compare about 32768 units at each
    // of some 32768 starts, roughly a billion, while the limit here is 589834.
    EXPECT_LE(first.UnitsRead(), 4 * c.text.size() + 10 * c.pattern.size());
    const UnitSearcher last(c.pattern);
    (void)last.FindLast(c.text, c.text.size());
    EXPECT_LE(last.UnitsRead(), 4 * c.text.size() + 10 * c.pattern.size());
  }
}

}  // namespace
}  // namespace nubrio
