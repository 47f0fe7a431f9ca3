/*
 * Checks wildcard matching of index keys by running the same "like" texts through a byte matcher,
 * a 2-byte code matcher and a regular expression model. Parse cuts a text into the run-together
 * bytes and segment lengths that both matchers take, while the model reads the text directly.
 * Hand-written cases pin down the rules for matcher and model alike, and random texts then compare
 * all three. The last tests cover bad segment lengths and the SearchPattern holder.
 */
#include "book/index/KeyPattern.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "book/index/KeyComparison.h"
#include "tests/book/index/CollationTables.h"

namespace nubrio {
namespace {

constexpr char kWildcard = '_';
constexpr char kSplit = '%';

// A "like" text cut into its segments.
struct Pattern {
  // The segments stand one after another without a separator, and only the lengths tell where each
  // ends: "ab%ba" gives "abba" with lengths 2 and 2.
  std::string bytes;
  std::vector<uint8_t> lengths;
};

// There is one more segment than there are split characters, and empty ones are kept: "%ab" gives
// lengths 0 and 2, "ab%" gives 2 and 0. An empty first or last segment is what leaves that end of
// the key free.
Pattern Parse(const std::string& like) {
  Pattern pattern;
  pattern.lengths.push_back(0);
  for (char c : like) {
    if (c == kSplit) {
      pattern.lengths.push_back(0);
    } else {
      pattern.bytes += c;
      ++pattern.lengths.back();
    }
  }
  return pattern;
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool MatchBytes(const std::string& like, const std::string& key, const IndexCollation& collation) {
  Pattern pattern = Parse(like);
  return MatchPattern(Bytes(pattern.bytes), pattern.lengths, kWildcard, Bytes(key), collation.byteWeights, 256);
}

// The same test over 2-byte codes: each character becomes its code.
bool MatchCodes(const std::string& like, const std::string& key, const IndexCollation& collation) {
  auto codes = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      // 'a' becomes 32, 'B' becomes 59 and '-' becomes 0, the ignorable code. Test texts must keep
      // to letters, '-' and the wildcard, since any other character would land on an unrelated
      // code.
      uint16_t code = c == kWildcard ? 0xFFFF : c == '-' ? 0 : c >= 'a' ? 32 + (c - 'a') : 58 + (c - 'A');
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
  };
  Pattern pattern = Parse(like);
  // The lengths are widened but not doubled: they count codes, although each code takes two bytes
  // in the pattern.
  std::vector<uint16_t> lengths(pattern.lengths.begin(), pattern.lengths.end());
  return MatchPattern16(Bytes(codes(pattern.bytes)), lengths, 0xFFFF, Bytes(codes(key)), collation.codeWeights,
                        collation.codeCount);
}

// The model: a regular expression over the key without its ignorable
// characters, every character replaced by its weight's letter.
bool MatchModel(const std::string& like, const std::string& key) {
  auto weigh = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  std::string significant;
  for (char c : key) {
    if (c != '-') significant += weigh(c);
  }
  std::string expression = "^";
  for (char c : like) {
    if (c == kSplit) {
      expression += ".*";
    } else if (c == kWildcard) {
      expression += ".";
    } else if (c == '-') {
      // The key has lost its '-' characters by now, so a '-' in the pattern has nothing to match.
      // This class accepts no character, which makes "A-" fail on "a".
      expression += "[^\\s\\S]";
    } else {
      // Nothing is escaped here, so test texts must not hold characters with a meaning in regular
      // expressions.
      expression += weigh(c);
    }
  }
  return std::regex_match(significant, std::regex(expression + "$"));
}

TEST(KeyPattern, SegmentsAnchorAtBothEndsWithoutOverlapping) {
  test::CollationTables words = test::WordsCollation();
  struct Case {
    const char* like;
    const char* key;
    bool matches;
  };
  // "ab%ba" needs four significant characters, so "aba" fails because its b cannot serve both
  // segments. A wildcard needs a significant character too: "%a_%" fails on "-a-", where only an
  // ignorable one follows the a.
  const Case cases[] = {
      {"ab%ba", "aba", false}, {"ab%ba", "abba", true}, {"ab%ba", "ab-ba", true}, {"ab%", "ab", true},
      {"%ab", "cab", true},    {"a%b%c", "abc", true},  {"a%bb%c", "abc", false}, {"", "", true},
      {"", "--", true},        {"", "a", false},        {"%", "anything", true},  {"_", "-A-", true},
      {"a_c", "abbc", false},  {"A-", "a", false},      {"%%", "", true},         {"b%", "ab", false},
      {"%ab%", "c-A-bd", true}, {"%ab%", "a", false},   {"%ab%", "aab", true},    {"%a_%", "-a-", false},
      {"%_b%", "b", false},    {"%b_%", "abab", true},  {"%bb%", "bab", false},   {"%a%", "--", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchBytes(c.like, c.key, words.Get()), c.matches) << c.like << " on " << c.key;
    EXPECT_EQ(MatchModel(c.like, c.key), c.matches) << "model: " << c.like << " on " << c.key;
  }
}

TEST(KeyPattern, EqualsARegularExpressionModel) {
  test::CollationTables words = test::WordsCollation();
  test::CollationTables names = test::NamesCollation(false);
  // The seed is fixed, so a failing round comes back on the next run.
  std::mt19937 random(19);
  // Keys leave out '_', which MatchCodes would turn into the wildcard code.
  const std::string keyChars = "abcAB-";
  const std::string patternChars = "abcB_%-";
  auto text = [&](const std::string& from, size_t maxLength) {
    std::string out;
    const size_t length = random() % (maxLength + 1);
    for (size_t i = 0; i < length; ++i) out += from[random() % from.size()];
    return out;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::string key = text(keyChars, 7);
    const std::string like = text(patternChars, 6);
    const bool expected = MatchModel(like, key);
    ASSERT_EQ(MatchBytes(like, key, words.Get()), expected) << like << " on " << key;
    ASSERT_EQ(MatchCodes(like, key, names.Get()), expected) << "codes: " << like << " on " << key;
  }
}

TEST(KeyPattern, SegmentLengthsAreCutToThePattern) {
  test::CollationTables words = test::WordsCollation();
  // The pattern has three bytes, so the second length is cut from 200 to the one byte left: the
  // segments are "ab" and "c", with the x of the key between them.
  const std::vector<uint8_t> tooLong = {2, 200};
  EXPECT_TRUE(MatchPattern(Bytes("abc"), tooLong, kWildcard, Bytes("abxc"), words.ordt.data(), 256));
  EXPECT_TRUE(MatchPattern(Bytes("abc"), {}, kWildcard, Bytes("abc"), words.ordt.data(), 256))
      << "no lengths: one segment";
}

TEST(KeyPattern, SearchPatternOwnsItsBytes) {
  SearchPattern pattern;
  pattern.prefix = {'a'};
  pattern.wildcard = '_';
  const uint8_t bytes[] = {'x', 'y'};
  // Setting new bytes also drops the prefix and the wildcard of the earlier pattern.
  pattern.SetBytes(bytes);
  EXPECT_TRUE(pattern.prefix.empty());
  EXPECT_EQ(pattern.bytes, (std::vector<uint8_t>{'x', 'y'}));
  EXPECT_EQ(pattern.wildcard, 0);
  // Only the third byte of an entry is summed, 3 + 4 = 7; the nines must not count.
  const std::array<uint8_t, 4> entries[] = {{0, 0, 3, 0}, {9, 9, 4, 9}};
  EXPECT_EQ(SumEntryBytes(entries), 7u);
}

}  // namespace
}  // namespace nubrio
