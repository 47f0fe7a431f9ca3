#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/containers/ArraySort.h"
#include "core/text/TextScanner.h"
#include "tests/core/text/TextTestUtil.h"

namespace nubrio {
namespace {

using test::ViewWide;

TEST(TextScanner, ReadsTokensInTurn) {
  TextScanner scanner(TextString(u"  width = -12 \"a\\\"b\" name_1:x.y-z 'open"));
  scanner.ReadIdentifier(true);
  EXPECT_EQ(ViewWide(scanner), u"width");
  scanner.MoveCursorToEnd();
  scanner.ReadWord();
  EXPECT_EQ(ViewWide(scanner), u"=");
  scanner.MoveCursorToEnd();
  scanner.ReadInteger();
  EXPECT_EQ(ViewWide(scanner), u"-12");
  scanner.MoveCursorToEnd();
  EXPECT_TRUE(scanner.ReadQuoted());
  EXPECT_EQ(ViewWide(scanner), u"a\\\"b");
  scanner.MoveCursorToEnd();
  scanner.NextChar();  // past the closing quote
  scanner.ReadIdentifier(false);
  EXPECT_EQ(ViewWide(scanner), u"name_1:x.y-z");
  scanner.MoveCursorToEnd();
  EXPECT_FALSE(scanner.ReadQuoted());  // never closed
  EXPECT_TRUE(scanner.IsViewEmpty());
  EXPECT_EQ(scanner.GetViewStart(), scanner.GetByteLength());

  TextScanner digits(TextString(u"123"));
  digits.ReadDigits();
  EXPECT_EQ(ViewWide(digits), u"123");
  EXPECT_TRUE(digits.IsOk());
  digits.MoveCursorToEnd();
  digits.ReadWord();
  EXPECT_TRUE(digits.IsViewEmpty());
  EXPECT_EQ(digits.GetCondition(), TextCondition::kEndOfText);

  TextScanner notIdentifier(TextString(u"9abc"));
  notIdentifier.ReadIdentifier(true);
  EXPECT_TRUE(notIdentifier.IsViewEmpty());
  TextScanner sign(TextString(u"- 5"));
  sign.ReadInteger();
  EXPECT_EQ(ViewWide(sign), u"- 5");
  TextScanner noDigits(TextString(u"-x"));
  noDigits.ReadInteger();
  EXPECT_TRUE(noDigits.IsViewEmpty());
}

TEST(TextScanner, ReadsAttributeValuesAndBalancedRuns) {
  TextScanner quoted(TextString(u" \"a b>c\" x"));
  quoted.ReadAttributeValue();
  EXPECT_EQ(ViewWide(quoted), u"a b");
  TextScanner bare(TextString(u"value>rest"));
  bare.ReadAttributeValue();
  EXPECT_EQ(ViewWide(bare), u"value");

  TextScanner call(TextString(u"f(a, \"(\", g(b)) tail"));
  call.SkipBlanks();
  call.NextChar();  // consume 'f'
  call.NextChar();  // and '('
  EXPECT_EQ(call.ReadBalanced('(', ')', 0, false), 0);
  EXPECT_EQ(ViewWide(call), u"a, \"(\", g(b)");
  call.MoveCursorToViewStart();
  EXPECT_EQ(call.ReadBalanced('(', ')', 0, true), 1);  // stops at the nested '('
  EXPECT_EQ(call.FindMatchingClose('(', ')', false), 1);  // the quoted '(' counts here

  TextScanner unclosed(TextString(u"a(b"));
  EXPECT_EQ(unclosed.FindMatchingClose('(', ')', false), 1);
  EXPECT_TRUE(unclosed.IsViewEmpty());
}

TEST(TextScanner, ReadsTextRunsWithEntities) {
  TextScanner text(TextString(u"  ...Caf\u00E9&amp;Co&#233; !"));
  text.ReadText(false);
  EXPECT_EQ(ViewWide(text), u"Caf\u00E9");
  text.MoveCursorToViewStart();
  text.ReadText(true);
  EXPECT_EQ(ViewWide(text), u"Caf\u00E9&amp;Co&#233;");
}

TEST(TextScanner, MatchesWildcards) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool matches;
    const char16_t* matched;
    uint32_t hash;
  };
  const Case cases[] = {
      {u"abcdef", u"a?c", true, u"abc", 0},
      {u"<a><b>", u"<*>", true, u"<a>", 0},
      {u"abxbc", u"a*bc", true, u"abxbc", 0},
      {u"chapter7.htm", u"CHAPTER#.*", true, u"chapter7.", '7'},
      {u"a*b", u"a\\*b", true, u"a*b", 0},
      {u"axb", u"a\\*b", false, u"", 0},
      {u"ab", u"abc", false, u"", 0},
      {u"x#1y2", u"*#?#", true, u"x#1", '1'},  // the star takes as little as it can
  };
  for (const Case& c : cases) {
    TextScanner scanner{TextString(c.text)};
    uint32_t hash = 99;
    EXPECT_EQ(scanner.MatchWildcard(TextString(c.pattern), false, hash), c.matches) << int(c.pattern[0]);
    EXPECT_EQ(ViewWide(scanner), c.matched);
    if (c.matches) {
      EXPECT_EQ(hash, c.hash);
    }
  }
  TextScanner cased(TextString(u"ABC"));
  uint32_t hash = 0;
  EXPECT_FALSE(cased.MatchWildcard(TextString(u"abc"), true, hash));
}

TEST(TextScanner, ExtractsCommentsAndKeepsMarks) {
  TextScanner script(TextString(u"\n<!--\nvar a = b--c;\n// -->\n"));
  TextString out;
  script.ExtractComment(out);
  EXPECT_EQ(ViewWide(out), u"\nvar a = b--c;\n// ");
  TextScanner plain(TextString(u"x = 1;"));
  plain.ExtractComment(out);
  EXPECT_EQ(ViewWide(out), u"x = 1;");
  TextScanner open(TextString(u"<!-- never closed"));
  open.ExtractComment(out);
  EXPECT_EQ(ViewWide(out), u"<!-- never closed");

  TextScanner marks(TextString(u"abcdef"));
  marks.NextChar();
  marks.SetMark1();
  marks.NextChar();
  marks.NextChar();
  marks.SetMark2();
  marks.SetMark();
  marks.SelectMarks();
  EXPECT_EQ(ViewWide(marks), u"ab");
  marks.SetView(8, 12);
  marks.SwapViewAndMarks();
  EXPECT_EQ(ViewWide(marks), u"ab");
  marks.SelectMarks();
  EXPECT_EQ(ViewWide(marks), u"ef");
  marks.NextChar();
  marks.ReturnToMark();
  EXPECT_EQ(marks.GetCursor(), 4u);
  marks.SelectBeforeCursor();
  EXPECT_EQ(ViewWide(marks), u"ab");
  marks.SelectFromCursor();
  EXPECT_EQ(ViewWide(marks), u"cdef");
}

int CompareInts(const void* a, const void* b, void*) {
  int x = *static_cast<const int*>(a);
  int y = *static_cast<const int*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Pairs sorted by their first value only, to see stability.
int CompareFirst(const void* a, const void* b, void*) { return CompareInts(a, b, nullptr); }

TEST(ArraySort, SortsLikeTheStandardLibrary) {
  std::mt19937 random(7);
  for (size_t count : {0u, 1u, 2u, 3u, 17u, 1000u}) {
    for (int range : {3, 1000000}) {
      std::vector<int> values(count);
      for (int& v : values) {
        v = static_cast<int>(random() % static_cast<unsigned>(range));
      }
      std::vector<int> expected = values;
      std::sort(expected.begin(), expected.end());
      std::vector<int> quick = values;
      ASSERT_TRUE(SortArray(quick.data(), quick.size(), sizeof(int), CompareInts, nullptr));
      EXPECT_EQ(quick, expected);
      std::vector<int> insertion = values;
      ASSERT_TRUE(InsertionSort(insertion.data(), insertion.size(), sizeof(int), CompareInts, nullptr));
      EXPECT_EQ(insertion, expected);
    }
  }
  std::vector<std::pair<int, int>> pairs = {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}};
  ASSERT_TRUE(InsertionSort(pairs.data(), pairs.size(), sizeof(pairs[0]), CompareFirst, nullptr));
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 4}, {1, 1}, {1, 3}, {2, 0}, {2, 2}}));
}

TEST(ArraySort, BinarySearchGivesTheInsertionIndex) {
  const int values[] = {10, 20, 30, 40};
  struct Case {
    int key;
    bool found;
    size_t index;
  };
  const Case cases[] = {{5, false, 0}, {10, true, 0}, {25, false, 2}, {40, true, 3}, {50, false, 4}, {15, false, 1}};
  for (const Case& c : cases) {
    size_t index = 99;
    EXPECT_EQ(BinarySearch(index, &c.key, values, 4, sizeof(int), CompareInts, nullptr), c.found) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
  size_t index = 99;
  int key = 1;
  EXPECT_FALSE(BinarySearch(index, &key, values, 0, sizeof(int), CompareInts, nullptr));
  EXPECT_EQ(index, 0u);
  EXPECT_FALSE(BinarySearch(index, &key, values, 1, sizeof(int), CompareInts, nullptr));  // hi would step to -1
  EXPECT_EQ(index, 0u);
}

}  // namespace
}  // namespace nubrio
