// Pattern leaves and the result's own rules: anagrams against a multiset
// check, like edge cases, accents and code-form keys, texts the index
// cannot hold, negation, the ends of a walk, FindKey and Random.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "book/document/BookIndexTable.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/DictionaryFixture.h"

namespace nubrio {
namespace {

// A query that fails is recorded here and then gives an empty list, so a test that expects no
// matches cannot pass on a syntax error.
std::vector<std::uint32_t> Matches(test::QueryBook& book, std::u16string_view condition) {
  RefPtr<QueryResult> result = book.Run(u"select * from words where " + std::u16string(condition));
  EXPECT_TRUE(result) << std::string(condition.begin(), condition.end());
  return result ? test::Walk(*result) : std::vector<std::uint32_t>{};
}

// Whether the key can be spelt from the letters and blanks with at most
// `allowance` of them left over.
bool IsAnagram(std::string key, std::string letters, int blanks, int allowance) {
  std::sort(letters.begin(), letters.end());
  for (char c : key) {
    // A fitting letter is used before a blank, since a blank can stand for whatever comes later.
    // With rat and one blank, tart takes t, a and r and then the blank for its second t.
    const auto at = letters.find(c);
    if (at != std::string::npos) {
      letters.erase(at, 1);
    } else if (blanks > 0) {
      --blanks;
    } else {
      return false;
    }
  }
  // Unused blanks count as left over too: rat spelt from rat and one blank leaves 1, which an
  // allowance of 0 refuses, so without an allowance each tile must be used.
  return static_cast<int>(letters.size()) + blanks <= allowance;
}

TEST(QueryPatterns, AnagramsAreTheKeysSpeltFromTheTiles) {
  std::mt19937 random(7);
  std::vector<test::DictionaryWord> words;
  for (int i = 0; i < 600; ++i) {
    std::string key;
    const int length = std::uniform_int_distribution<int>(1, 7)(random);
    for (int k = 0; k < length; ++k) key.push_back("aeinrst"[std::uniform_int_distribution<int>(0, 6)(random)]);
    words.push_back({key, "", ""});
  }
  std::vector<test::DictionaryWord> sorted = words;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  test::QueryBook book(words, {false, 4096});
  struct Tiles {
    const char* letters;
    int blanks;
    int allowance;
  };
  for (const Tiles& tiles : {Tiles{"aeinrst", 0, 2}, Tiles{"ate", 0, 0}, Tiles{"rat", 1, 0}, Tiles{"sterna", 2, 3},
                             Tiles{"nn", 0, 1}, Tiles{"", 2, 1}}) {
    std::u16string text(tiles.letters, tiles.letters + std::char_traits<char>::length(tiles.letters));
    text.append(static_cast<std::size_t>(tiles.blanks), u'?');
    if (tiles.allowance > 0) text += u"%" + std::u16string(1, static_cast<char16_t>(u'0' + tiles.allowance));
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < sorted.size(); ++i) {
      if (IsAnagram(sorted[i].key, tiles.letters, tiles.blanks, tiles.allowance)) expected.push_back(i);
    }
    EXPECT_EQ(Matches(book, u"orth anagram_of '" + text + u"'"), expected) << tiles.letters;
    std::vector<std::uint32_t> others;
    for (std::uint32_t i = 0; i < sorted.size(); ++i) {
      // expected was filled in rising order, which binary_search needs. The negated query must
      // give exactly the rest, so no key may be in both lists or in neither.
      if (!std::binary_search(expected.begin(), expected.end(), i)) others.push_back(i);
    }
    EXPECT_EQ(Matches(book, u"not orth anagram_of '" + text + u"'"), others) << tiles.letters;
  }
}

TEST(QueryPatterns, TheExampleWords) {
  // The companion may change how matches are found but not which ones, so both books face the same
  // lists.
  for (bool companion : {false, true}) {
    test::QueryBook book(companion);
    ASSERT_TRUE(book.Opened());
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(Matches(book, u"orth anagram_of 'act'"), (V{0, 9, 15}));
    // The blank has to be used, so act itself is out and the four-letter cart, coat and taco are
    // in.
    EXPECT_EQ(Matches(book, u"orth anagram_of 'act?'"), (V{8, 10, 16}));
    // One tile may stay unused here, but the example has no two-letter key, so the matches are
    // those of act.
    EXPECT_EQ(Matches(book, u"orth anagram_of 'act%1'"), (V{0, 9, 15}));
    EXPECT_EQ(Matches(book, u"orth like '%ar%'"), (V{1, 7, 8, 14, 17}));
    EXPECT_EQ(Matches(book, u"orth like '%'"), Matches(book, u"orth like '%%'"));
    EXPECT_EQ(Matches(book, u"orth like '%'").size(), 19u);
    EXPECT_TRUE(Matches(book, u"orth like ''").empty()) << "no key is empty";
    EXPECT_EQ(Matches(book, u"orth like 'ca'"), V{});
    EXPECT_EQ(Matches(book, u"orth like 'cat'"), V{9});
    // Accents fold for matching: "caf_" and "%e" find café; "%é" too.
    EXPECT_EQ(Matches(book, u"orth like 'caf_'"), V{4});
    EXPECT_EQ(Matches(book, u"orth like '%e'"), V{4});
    EXPECT_EQ(Matches(book, u"orth like '%\u00e9'"), V{4});
    EXPECT_EQ(Matches(book, u"orth = 'caf\u00e9'"), V{4});
    // A character code page 1252 lacks: a like of it matches nothing, its
    // negation everything.
    EXPECT_TRUE(Matches(book, u"orth like '\u4e2d%'").empty());
    EXPECT_EQ(Matches(book, u"not orth like '\u4e2d%'").size(), 19u);
    EXPECT_TRUE(Matches(book, u"orth = '\u4e2d'").empty());
  }
}

// A like text over 1252 keys the way the reader weighs them: letters
// folded, "_" any one character, "%" any run.
bool LikeMatches(std::string_view key, std::string_view pattern) {
  // A used-up pattern matches only a used-up key: b matches B but not ba.
  if (pattern.empty()) return key.empty();
  if (pattern[0] == '%') {
    // The % is tried over 0 characters up to the whole rest of the key. The end is included so
    // that ab% matches ab.
    for (std::size_t skip = 0; skip <= key.size(); ++skip) {
      if (LikeMatches(key.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (key.empty()) return false;
  const auto fold = [](char c) { return test::FoldDictionaryByte(static_cast<std::uint8_t>(c)); };
  return (pattern[0] == '_' || fold(pattern[0]) == fold(key[0])) && LikeMatches(key.substr(1), pattern.substr(1));
}

TEST(QueryPatterns, LettersOfEitherCaseMatchAlikeInTheFirstLettersAndTheRest) {
  // Keys in byte order (no weight table), in the order of a folding weight
  // table, and in that order with equal weights ordered by bytes.
  struct Order {
    const char* name;
    bool folded;
    bool tieBreak;
  };
  // The order decides where b and B stand: byte order puts the capitals before the small letters
  // and splits the matches of a first letter into separate runs, while folding weights bring them
  // together. Which keys match must not depend on it.
  const Order orders[] = {{"bytes", false, false}, {"weights", true, false}, {"weights, then bytes", true, true}};
  const char* patterns[] = {"b%",  "B%",  "%A%", "_a%", "ba_",        "%B",  "b%d", "bA%",
                            "c%",  "\xC9%", "e%",  "%",   "ab%", "zz%", "B", "%e"};
  const std::vector<test::DictionaryWord> words = test::ParseDictionaryLines(
      "Bad\nbad\nbAd\nBat\nbath\nAbba\nable\nCab\ncab\n\xC3\x89" "clair\neclat\nebb\nZebra\nzoo\nBB\nb\nB\nba\n"
      "\xC3\x87" "a\n\xC3\xA7" "a\ncA\nbEd\n");
  for (const Order& order : orders) {
    for (bool companion : {false, true}) {
      test::DictionaryBookOptions options{companion, 4096};
      options.foldedOrder = order.folded;
      options.tieBreak = order.tieBreak;
      test::QueryBook book(words, options);
      ASSERT_TRUE(book.Opened());
      RefPtr<QueryResult> all = book.Run(u"select * from words");
      ASSERT_TRUE(all);
      std::vector<std::string> keys;
      for (std::uint32_t i = 0; i < words.size(); ++i) {
        StringSlice text;
        // The keys are read back from the book because their order differs between the three
        // settings, and the expected ordinals must be those of this book.
        ASSERT_TRUE(all->GetTable()->GetKeyText(all->GetTable()->PositionFromOrdinal(i), text, false));
        keys.emplace_back(text.View().begin(), text.View().end());
      }
      for (const char* pattern : patterns) {
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
          if (LikeMatches(keys[i], pattern)) expected.push_back(i);
        }
        std::u16string condition = u"orth like '";
        // Going through uint8_t gives U+00C9 for the byte C9; a signed char would widen to U+FFC9
        // instead.
        for (const char* c = pattern; *c != 0; ++c) condition += static_cast<char16_t>(static_cast<std::uint8_t>(*c));
        condition += u"'";
        const std::string where = std::string(order.name) + (companion ? " +companion: " : ": ") + pattern;
        EXPECT_EQ(Matches(book, condition), expected) << where;
        RefPtr<QueryResult> result = book.Run(u"select * from words where " + condition);
        ASSERT_TRUE(result);
        std::vector<std::uint32_t> backward = test::Walk(*result, true);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, expected) << where << " backward";
      }
    }
  }
}

TEST(QueryPatterns, FirstLettersNarrowTheScanOfKeysInByteOrder) {
  // Keys in byte order (no weight table): the spellings of "ab" in either
  // case, with accents and with ignorable characters before and between
  // the letters lie apart, among keys that nearly match and many that
  // cannot.
  const char* const near[] = {"ab",  "abbey", "Abbot", "ABC", "aBc", "\xC3\xA0" "bc", "\xC3\x81" "Bx",
                              "-abc", "a-bout", "a_b",  "AB",  "a",   "aa",           "ac",
                              "Ac",   "a c",    "\xC3\xA1" "a",   "a-c", "-ac", "b", "Ba", "ba"};
  std::string lines;
  for (const char* key : near) lines += std::string(key) + "\n";
  std::mt19937 random(47);
  constexpr int kOthers = 1500;
  for (int i = 0; i < kOthers; ++i) {
    // Letters from d on: none of these keys matches a condition below.
    for (int k = std::uniform_int_distribution<int>(4, 8)(random); k > 0; --k) {
      lines += static_cast<char>('d' + std::uniform_int_distribution<int>(0, 22)(random));
    }
    lines += "\n";
  }
  test::QueryBook book(test::ParseDictionaryLines(lines), {false, 4096});
  ASSERT_TRUE(book.Opened());
  RefPtr<QueryResult> all = book.Run(u"select * from words");
  ASSERT_TRUE(all);
  BookIndexTable& table = *all->GetTable();
  std::vector<std::u16string> keys;
  for (std::uint32_t i = 0; i < table.GetEntryCount(); ++i) {
    StringSlice text;
    ASSERT_TRUE(table.GetKeyText(table.PositionFromOrdinal(i), text, false));
    keys.emplace_back(text.View());
  }
  // In a key, - and _ count for nothing, so -abc, a-bout and a_b all begin with ab. A space does
  // count: a_c% below matches "a c" but not a-c, which is worth only ac.
  const std::vector<std::u16string> ab = {u"ab",   u"abbey",  u"Abbot", u"ABC", u"aBc", u"\u00e0bc",
                                          u"\u00c1Bx", u"-abc", u"a-bout", u"a_b",  u"AB"};
  struct Case {
    const char16_t* condition;
    std::vector<std::u16string> matches;
    bool narrows;  // the scan passes over the keys that cannot match
  };
  // The scan can narrow when the pattern starts with a letter, and in a_c% that one letter is
  // enough. A leading % or _ gives it nothing to go by, so the many other keys are tested too.
  const Case cases[] = {
      {u"orth like 'ab%'", ab, true},
      {u"orth like 'AB%'", ab, true},
      {u"orth like '\u00e0B%'", ab, true},
      {u"orth like 'ab'", {u"ab", u"a_b", u"AB"}, true},
      {u"orth like 'a_c%'", {u"ABC", u"aBc", u"\u00e0bc", u"-abc", u"a c"}, true},
      {u"orth like 'ab%' and orth like 'a%y'", {u"abbey"}, true},
      {u"orth like '%bc'", {u"ABC", u"aBc", u"\u00e0bc", u"-abc"}, false},
      {u"orth like '_b%'", ab, false},
  };
  for (const Case& c : cases) {
    const std::string where(c.condition, c.condition + std::char_traits<char16_t>::length(c.condition));
    std::vector<std::uint32_t> expected;
    for (const std::u16string& key : c.matches) {
      // Matches are named by their exact spelling, and a name that is not in the book stops the
      // test. They are not listed in index order, hence the sort below.
      const auto at = std::find(keys.begin(), keys.end(), key);
      ASSERT_NE(at, keys.end()) << where;
      expected.push_back(static_cast<std::uint32_t>(at - keys.begin()));
    }
    std::sort(expected.begin(), expected.end());
    for (bool back : {false, true}) {
      RefPtr<QueryResult> result = book.Run(u"select * from words where " + std::u16string(c.condition));
      ASSERT_TRUE(result) << where;
      // The counter belongs to the table and keeps running, so only the difference over the walk
      // tells how many tests this direction made.
      const std::uint64_t before = result->GetTable()->PatternTests();
      std::vector<std::uint32_t> found = test::Walk(*result, back);
      const std::uint64_t tested = result->GetTable()->PatternTests() - before;
      if (back) std::reverse(found.begin(), found.end());
      EXPECT_EQ(found, expected) << where << (back ? " backward" : "");
      if (c.narrows) {
        // near has 22 keys, so a narrowed walk must make fewer than 44 tests, where a scan of the
        // whole index would make at least 1500.
        EXPECT_LT(tested, std::size(near) * 2) << where << (back ? " backward" : "");
      } else {
        EXPECT_GE(tested, std::size_t{kOthers}) << where << (back ? " backward" : "");
      }
    }
  }
}

TEST(QueryPatterns, CodeFormKeysMatchByTheirCodesWeights) {
  // The dictionary fixture's "names": Æsop (placeholder 3 and E s o p),
  // aesop and Zeno, in codes whose letters weigh alike in either case.
  test::TempDeviceRoot root;
  test::BuildDictionaryBook().WriteTo(root / "dict.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  auto reader = std::make_unique<BookReader>();
  ASSERT_EQ(reader->Open(PalmDatabase::Open(u"\\dict.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting,
                                            DatabaseCreator{}, DatabaseType{}, &error),
                         1252, 65002),
            BookError::kNone);
  RefPtr<BookDatabase> book;
  book.Adopt(new BookDatabase(std::move(reader)));
  // Matches always selects from words, so this book's names table needs a runner of its own.
  auto run = [&](std::u16string_view condition) {
    RefPtr<QueryResult> result;
    EXPECT_EQ(RunQuery(u"select * from names where " + std::u16string(condition), book.Get(), result),
              ScriptErrorCode::kNone);
    return result ? test::Walk(*result) : std::vector<std::uint32_t>{};
  };
  using V = std::vector<std::uint32_t>;
  EXPECT_EQ(run(u"orth like 'aesop'"), (V{0, 1}));
  EXPECT_EQ(run(u"orth like '\u00c6s%'"), (V{0, 1}));
  EXPECT_EQ(run(u"orth like 'z_n%'"), V{2});
  EXPECT_EQ(run(u"orth like '%o'"), V{2});
  EXPECT_EQ(run(u"orth anagram_of 'onez'"), V{2});
  EXPECT_EQ(run(u"orth = 'ZENO'"), V{2});
  EXPECT_TRUE(run(u"orth like '\u00e9%'").empty()) << "no code for \u00e9";
  EXPECT_EQ(run(u"not orth like '\u00e9%'").size(), 3u);
}

TEST(QueryResultWalk, EndsNegationFindKeyAndRandom) {
  test::QueryBook book;
  RefPtr<QueryResult> result = book.Run(u"select * from words where orth like 'c%'");
  ASSERT_TRUE(result);
  QueryCursor cursor;
  // The cursor goes from cab, 3, to before the first match, stays there on a further step back,
  // and returns to cab with Next.
  EXPECT_EQ(result->GetTable()->OrdinalFromPosition(result->First(cursor)), 3u);
  EXPECT_TRUE(result->Previous(cursor).IsNone()) << "before the first match";
  EXPECT_TRUE(result->Previous(cursor).IsNone());
  EXPECT_EQ(result->GetTable()->OrdinalFromPosition(result->Next(cursor)), 3u);
  (void)result->FindFrom(result->GetTable()->PositionFromOrdinal(11), cursor);
  // FindFrom has put the cursor on cot, 11, the last match, so the next step leaves the matches
  // and a step back returns to it.
  EXPECT_TRUE(result->Next(cursor).IsPastEnd()) << "after the last match";
  EXPECT_EQ(result->GetTable()->OrdinalFromPosition(result->Previous(cursor)), 11u);
  // FindKey walks the equal keys among the matches.
  EXPECT_TRUE(result->FindKey(u"can", true, cursor));
  EXPECT_EQ(result->GetTable()->OrdinalFromPosition(cursor.GetPosition()), 5u);
  // The flag true starts a search and false goes on from the cursor, so the two can entries come
  // as 5 and 6 and a third search runs past the end.
  EXPECT_TRUE(result->FindKey(u"can", false, cursor));
  EXPECT_EQ(result->GetTable()->OrdinalFromPosition(cursor.GetPosition()), 6u);
  EXPECT_FALSE(result->FindKey(u"can", false, cursor));
  EXPECT_TRUE(cursor.GetPosition().IsPastEnd());
  // dog is in the index at 12, but FindKey looks only among the matches of c%.
  EXPECT_FALSE(result->FindKey(u"dog", true, cursor)) << "not a match";
  // One match near the start: every random draw past it falls back to it.
  RefPtr<QueryResult> one = book.Run(u"select * from words where orth = 'arc'");
  ASSERT_TRUE(one);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(one->GetTable()->OrdinalFromPosition(one->Random(cursor)), 1u);
  }
  // Negating an OR gives the AND of the negations; 17 and 18 swap.
  RefPtr<QueryResult> built(new QueryResult(RefPtr<BookIndexTable>(result->GetTable())));
  // new already gives the object a reference and this constructor takes another, so one is
  // released; elsewhere in these tests Adopt takes over the first one.
  built->Release();
  // Operands go in before their operator: 0 joins the two with or, and 4 negates the whole. The
  // constant becomes kNothing, the like kNotLike and the or kAnd, which no key can satisfy.
  ASSERT_TRUE(built->AddConstant(false) && built->AddPattern(u"c%", QueryResult::kModeLike, false) &&
              built->AddOperator(0) && built->AddOperator(4));
  EXPECT_EQ(built->NodeKind(0), QueryNodeKind::kNothing);
  EXPECT_EQ(built->NodeKind(1), QueryNodeKind::kNotLike);
  EXPECT_EQ(built->NodeKind(2), QueryNodeKind::kAnd);
  EXPECT_TRUE(test::Walk(*built).empty());
  // Operator 1 needs two operands, and the finished tree counts as one.
  EXPECT_FALSE(built->AddOperator(1)) << "one operand only";
  EXPECT_FALSE(built->AddPattern(u"x", 13, false)) << "not a pattern mode";
  EXPECT_FALSE(built->AddPattern(u"ab%x", QueryResult::kModeAnagram, false)) << "not a number after %";
  // As a row source: every row's icon is -1 and the count unknown.
  const RowPosition first = result->Next(RowPosition::BeforeStart());
  EXPECT_EQ(first.Get(), 3u);
  EXPECT_EQ(result->GetIcon(first), TableSource::kNoIcon);
  EXPECT_EQ(result->Count(), TableSource::kUnknown);
  EXPECT_EQ(result->Previous(first).Get(), RowPosition::kBeforeStart);
  StringSlice text;
  result->GetText(first, text);
  EXPECT_EQ(text.View(), u"cab");
}

}  // namespace
}  // namespace nubrio
