/*
 * Checks the spelling tables of an index header record: which records are accepted, how rules cut
 * a word into units with codes, and how units and whole words are scored for similarity. A test
 * starts from a spelling fixture, changes its rules or maps, and hands it to ParsedTables, which
 * builds the header record and parses it. Changes to the fixture must come before that step,
 * because the record is built from it there. Segments turns the resulting units into short text,
 * so that expectations can be read at a glance.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "book/index/SpellingTables.h"
#include "tests/fixtures/gen/IndexFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

// The record is built and parsed with this same length; Parse refuses anything below 164.
constexpr uint32_t kHeaderLength = 192;

// The header record of an index with these spelling tables.
Bytes HeaderWith(const test::SpellingFixture& spelling) {
  test::IndexFixtureOptions options;
  options.headerLength = kHeaderLength;
  options.spelling = spelling;
  const std::vector<test::IndexEntryFixture> entries = {{{'a'}, {}}};
  return test::BuildIndex(entries, options)[0];
}

Bytes Word(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Each segmentation as its units' bytes, by blanks; segmentations by '|'.
std::string Segments(const SpellingTables& tables, std::string_view word, uint32_t most = 4) {
  std::vector<Segmentation> ways;
  if (!tables.SegmentWord(Word(word), most, ways)) return "none";
  std::string out;
  for (const Segmentation& way : ways) {
    if (!out.empty()) out += '|';
    for (size_t i = 0; i < way.size(); ++i) {
      if (i > 0) out += ' ';
      out.append(way[i].bytes.begin(), way[i].bytes.begin() + way[i].byteCount);
      if (way[i].codeCount > 0) {
        out += '=';
        out.append(way[i].codes.begin(), way[i].codes.begin() + way[i].codeCount);
      }
    }
  }
  return out;
}

// Letters are their own class; the rules are appended in chains per
// class, in the order given.
struct RuleRow {
  char first;  // the class whose chain it is on
  const char* left;
  const char* match;
  const char* right;
  const char* output;
};

// Only the rules and chain starts of the lexicon fixture are replaced; its classes, maps and score
// words stay in force.
test::SpellingFixture TablesOfRules(std::initializer_list<RuleRow> rows) {
  test::SpellingFixture spelling = test::LexiconSpelling();
  spelling.rules.clear();
  spelling.chainStarts.fill(0xFFFF);
  for (const RuleRow& row : rows) {
    const auto letter = static_cast<uint8_t>(row.first);
    // A chain start is the byte offset of the class's first rule, so only the first row of a class
    // sets it. Rows of one class must therefore stand together. 0xFFFF marks a class without
    // rules.
    if (spelling.chainStarts[letter] == 0xFFFF)
      spelling.chainStarts[letter] = static_cast<uint16_t>(spelling.rules.size());
    const Bytes rule = test::SpellingRule(row.left, row.match, row.right, row.output);
    spelling.rules.insert(spelling.rules.end(), rule.begin(), rule.end());
  }
  return spelling;
}

// The tables point into their header record, which lives beside them.
struct ParsedTables {
  // The header member is filled before the constructor body parses it. EXPECT is used because the
  // return inside ASSERT is not allowed in a constructor.
  explicit ParsedTables(const test::SpellingFixture& spelling) : header(HeaderWith(spelling)) {
    EXPECT_TRUE(tables.Parse(header, kHeaderLength));
  }
  // Must live as long as the tables are used, since they read from these bytes.
  Bytes header;
  SpellingTables tables;
};

TEST(SpellingTables, AcceptsOnlySoundTables) {
  const Bytes sound = HeaderWith(test::LexiconSpelling());
  SpellingTables tables;
  ASSERT_TRUE(tables.Parse(sound, kHeaderLength));
  EXPECT_EQ(tables.GetWord(SpellingTables::kGapCost), -30);
  // Field n of the spelling part lies at 60 + 4n, so fields 4 and 5, at 76 and 80, give the places
  // of the rules and of the chain starts.
  auto word = [&](uint32_t n) { return test::ReadField(sound, 60 + 4 * n); };
  struct Spoilt {
    const char* what;
    void (*spoil)(Bytes& header, uint32_t rules, uint32_t chains);
  };
  // The last case leaves 511 bytes after the four-byte magic, one short of the 512 that 256
  // two-byte chain starts take.
  const Spoilt cases[] = {
      {"flag 0", [](Bytes& h, uint32_t, uint32_t) { h[19] = 0; }},
      {"SPL1 magic", [](Bytes& h, uint32_t, uint32_t) { h[test::ReadField(h, 60)] = 'X'; }},
      {"SPL5 magic", [](Bytes& h, uint32_t, uint32_t) { h[test::ReadField(h, 72)] = 'X'; }},
      {"SPL3 magic", [](Bytes& h, uint32_t rules, uint32_t) { h[rules] = 'X'; }},
      {"SPL3 offset 0", [](Bytes& h, uint32_t, uint32_t) { std::fill_n(h.begin() + 76, 4, 0); }},
      {"SPL3 size past record", [](Bytes& h, uint32_t, uint32_t) { h[84] = 0x7F; }},
      {"SPL6 cut by record end", [](Bytes& h, uint32_t, uint32_t chains) { h.resize(chains + 4 + 511); }},
  };
  for (const Spoilt& c : cases) {
    // Each case spoils a fresh copy, so that a refusal comes from that one damage alone.
    Bytes header = sound;
    c.spoil(header, word(4), word(5));
    // The tables were parsed from the sound record before, so a refused record must also clear
    // what an earlier Parse had set.
    EXPECT_FALSE(tables.Parse(header, kHeaderLength)) << c.what;
    EXPECT_FALSE(tables.IsValid()) << c.what;
  }
  EXPECT_FALSE(tables.Parse(sound, 163)) << "header length below 164";
  EXPECT_FALSE(tables.Parse(Bytes(sound.begin(), sound.begin() + 163), 163)) << "record below 164";
}

TEST(SpellingTables, SegmentsByContextsAndAlternatives) {
  // '#' in a context stands for the edge of the word: in "xex" the first x takes Z and the last
  // KS, while the x inside "exe" fits neither rule and stays without codes.
  const ParsedTables parsed(TablesOfRules({
      {'c', "", "ch", "", "K"},
      {'c', "", "c", "e", "S"},
      {'c', "", "c", "", "K"},
      {'p', "", "ph", "", "F"},
      {'p', "", "ph", "", "P"},
      {'p', "", "p", "", "P"},
      {'x', "#", "x", "", "Z"},
      {'x', "", "x", "#", "KS"},
      {'e', "", "e", "", "E"},
      {'h', "", "h", "", "H"},
  }));
  const SpellingTables& tables = parsed.tables;
  struct Case {
    const char* word;
    const char* ways;
  };
  // The two ph rules have the same match and contexts, so both are kept as alternatives. In "ce"
  // the c rule that asks for a following e comes first, and the general c rule adds no second way.
  const Case cases[] = {
      {"che", "ch=K e=E"},
      {"ce", "c=S e=E"},
      {"ec", "e=E c=K"},
      {"phe", "ph=F e=E|ph=P e=E"},
      {"phph", "ph=F ph=F|ph=F ph=P|ph=P ph=F|ph=P ph=P"},
      {"xex", "x=Z e=E x=KS"},
      {"exe", "e=E x e=E"},
      {"q", "q"},
  };
  for (const Case& c : cases) EXPECT_EQ(Segments(tables, c.word), c.ways) << c.word;
  // Two choices for each ph make four ways, with the last unit changing fastest; a bound of 2
  // keeps the first two instead of failing.
  EXPECT_EQ(Segments(tables, "phph", 2), "ph=F ph=F|ph=F ph=P");
}

TEST(SpellingTables, UnitsPastSevenBytesOrCodesDropTheirWay) {
  const ParsedTables parsed(TablesOfRules({
      {'a', "", "aaaaaaaa", "", "A"},
      {'a', "", "a", "", "A"},
      {'b', "", "b", "", "BBBBBBBB"},
      {'c', "", "c", "", "C"},
      {'c', "", "c", "", "CCCCCCCC"},
  }));
  const SpellingTables& tables = parsed.tables;
  // The eight-byte rule comes first and matches, but its unit is too long. The word then has no
  // segmentation at all, even though the one-letter rule could have covered it.
  EXPECT_EQ(Segments(tables, "aaaaaaaa"), "none");
  EXPECT_EQ(Segments(tables, "aaa"), "a=A a=A a=A");
  EXPECT_EQ(Segments(tables, "ab"), "none");
  // Only the alternative with eight codes is dropped; the one before it still stands.
  EXPECT_EQ(Segments(tables, "c"), "c=C");
}

// Damaged chains end where they stop making sense; the bytes they leave
// are units without codes.
TEST(SpellingTables, DamagedRuleChainsEnd) {
  struct Damage {
    const char* what;
    void (*spoil)(test::SpellingFixture& spelling);
  };
  // Byte 0 of a rule is its length and byte 1 the first field count, written as a digit. ':' is
  // the character right after '9', and '9' itself is a valid digit but reaches past the end of so
  // short a rule.
  const Damage cases[] = {
      {"length byte 43", [](test::SpellingFixture& s) { s.rules[0] = 43; }},
      {"length byte 0", [](test::SpellingFixture& s) { s.rules[0] = 0; }},
      {"rule past the rules", [](test::SpellingFixture& s) { s.rules[0] = 200; }},
      {"count not a digit", [](test::SpellingFixture& s) { s.rules[1] = ':'; }},
      {"field past the rule", [](test::SpellingFixture& s) { s.rules[1] = '9'; }},
      {"chain start past the rules", [](test::SpellingFixture& s) { s.chainStarts['a'] = 0x7FFF; }},
  };
  for (const Damage& c : cases) {
    test::SpellingFixture spelling = TablesOfRules({{'a', "", "a", "", "A"}});
    // The damage has to be done before the header record is built from the fixture.
    c.spoil(spelling);
    const ParsedTables parsed(spelling);
    const SpellingTables& tables = parsed.tables;
    // The word is still segmented: each a becomes a unit without codes, where "none" would mean
    // that the whole word was given up.
    EXPECT_EQ(Segments(tables, "aa"), "a a") << c.what;
  }
}

TEST(SpellingTables, RuleOutputModesMapAndBoundTheCodes) {
  test::SpellingFixture spelling = TablesOfRules({{'a', "", "a", "", "xyz"}});
  // A map entry of 0 drops the code. The first map turns xyz into Xz, by changing x and dropping
  // y; the second drops z and leaves xy.
  spelling.firstMap['x'] = 'X';
  spelling.firstMap['y'] = 0;
  spelling.secondMap['z'] = 0;
  const ParsedTables parsed(spelling);
  const SpellingTables& tables = parsed.tables;
  const Bytes word = Word("a");
  struct Case {
    RuleOutput mode;
    size_t room;
    const char* codes;
    bool overflow;
  };
  const Case cases[] = {
      {RuleOutput::kCopy, 7, "xyz", false},
      {RuleOutput::kFirstMap, 7, "Xz", false},
      {RuleOutput::kSecondMap, 7, "xy", false},
      {RuleOutput::kCopy, 2, "xy", true},
  };
  for (const Case& c : cases) {
    Bytes codes(c.room);
    uint32_t count = 0;
    bool overflow = false;
    // The rule still counts as matched when the codes do not fit: those that fit are written, and
    // only the flag tells that some were lost.
    EXPECT_EQ(tables.MatchRule(0, word, 0, c.mode, codes, count, overflow), 1u);
    EXPECT_EQ(std::string(codes.begin(), codes.begin() + count), c.codes);
    EXPECT_EQ(overflow, c.overflow);
  }
  Bytes codes(7);
  uint32_t count = 0;
  bool overflow = false;
  EXPECT_EQ(tables.MatchRule(0, Word("b"), 0, RuleOutput::kCopy, codes, count, overflow), 0u);
}

// The copies do not check bounds, so bytes and codes must fit the fixed arrays of a unit.
SpellingUnit Unit(std::string_view bytes, std::string_view codes) {
  SpellingUnit unit;
  std::copy(bytes.begin(), bytes.end(), unit.bytes.begin());
  unit.byteCount = static_cast<uint8_t>(bytes.size());
  std::copy(codes.begin(), codes.end(), unit.codes.begin());
  unit.codeCount = static_cast<uint8_t>(codes.size());
  return unit;
}

TEST(SpellingTables, UnitScoresByLevel) {
  // The entries below set up one way for two units to agree at each level: by class (e with a), by
  // first map (C with Q) and by second map (V with W). S and F map to 0 in the second map, so they
  // count as not sounding.
  test::SpellingFixture spelling = test::LexiconSpelling();
  spelling.classes['e'] = 'a';
  spelling.firstMap['C'] = 'k';
  spelling.firstMap['Q'] = 'k';
  spelling.secondMap['V'] = 'w';
  spelling.secondMap['W'] = 'w';
  spelling.secondMap['S'] = 0;
  spelling.secondMap['F'] = 0;
  // This is the 5 added in the rows below when units agree by their codes and those codes sound.
  spelling.words[16] = 5;
  const ParsedTables parsed(spelling);
  const SpellingTables& tables = parsed.tables;
  struct Case {
    SpellingUnit a;
    SpellingUnit b;
    // Whether this is the first pair of units of the two words; two units without codes score 80
    // there and 0 elsewhere.
    bool first;
    int32_t score;
  };
  // The highest level that fits sets the base, from 100 for equal bytes down to 40 for the second
  // map. Shared bytes then add 10 at each end: sch and sh share both ends and get 60 + 20. The
  // single f shared by f and ff is not counted twice, so they get 60 + 10.
  const Case cases[] = {
      {Unit("a", "A"), Unit("a", "B"), false, 100},  // same bytes
      {Unit("a", "A"), Unit("e", "B"), false, 80},   // same classes
      {Unit("x", ""), Unit("y", ""), true, 80},      // the first pair, neither sounding
      {Unit("x", ""), Unit("y", ""), false, 0},
      {Unit("c", "K"), Unit("k", "K"), false, 60 + 5},  // same codes, one byte, nothing shared; K sounds
      {Unit("c", "C"), Unit("q", "Q"), false, 50 + 5},  // through the first map
      {Unit("v", "V"), Unit("w", "W"), false, 40 + 5},  // through the second, which sounds
      {Unit("c", "C"), Unit("t", "T"), false, 0},
      {Unit("ph", "F"), Unit("pf", "F"), false, 60 + 10},   // a shared start
      {Unit("sch", "S"), Unit("sh", "S"), false, 60 + 20},  // start and end shared
      {Unit("f", "F"), Unit("ff", "F"), false, 60 + 10},
      {Unit("f", "F"), Unit("ph", "F"), false, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tables.ScoreUnits(c.a, c.b, c.first), c.score)
        << std::string(c.a.bytes.begin(), c.a.bytes.begin() + c.a.byteCount) << " "
        << std::string(c.b.bytes.begin(), c.b.bytes.begin() + c.b.byteCount);
  }
}

TEST(SpellingTables, SimilarityOfWords) {
  const ParsedTables parsed(test::LexiconSpelling());
  const SpellingTables& tables = parsed.tables;
  struct Case {
    const char* a;
    const char* b;
    int32_t score;
  };
  // "aple" and "apple" stand here in both orders because the score must not depend on which word
  // comes first.
  const Case cases[] = {
      {"apple", "apple", 500},  {"zebra", "apple", 0},   {"aple", "apple", 385}, {"apple", "aple", 385},
      {"colou", "colour", 470}, {"colou", "color", 370}, {"ab", "ba", 55},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tables.ScoreSimilarity(Word(c.a), Word(c.b), 0), c.score) << c.a << " " << c.b;
  // The last argument is a floor for the result, but a negative floor does not let the score drop
  // below 0.
  EXPECT_EQ(tables.ScoreSimilarity(Word("zebra"), Word("apple"), -80), 0) << "never below 0";
  EXPECT_EQ(tables.ScoreSimilarity(Word("zebra"), Word("apple"), 7), 7) << "nor below the floor";
  EXPECT_EQ(tables.ScoreSimilarity(Word("zebra"), Word("APPLE"), 0), 0) << "bytes without rules";
}

TEST(SpellingTables, AWordScoresItselfAtLeastAsHighAsAnyKey) {
  const ParsedTables parsed(test::LexiconSpelling());
  const SpellingTables& tables = parsed.tables;
  // The seed is fixed, but the standard leaves the method of uniform_int_distribution open, so
  // another standard library may draw other words.
  std::mt19937 random(124);
  auto word = [&] {
    Bytes out(std::uniform_int_distribution<size_t>(1, 9)(random));
    // Index 5 is the '#', which rules use for the edge of a word and which appears here as an
    // ordinary byte; the terminating zero at index 6 is not drawn.
    for (uint8_t& b : out)
      b = static_cast<uint8_t>("abcde#"[std::uniform_int_distribution<int>(0, 5)(random)]);
    return out;
  };
  for (int i = 0; i < 500; ++i) {
    const Bytes a = word();
    const Bytes b = word();
    EXPECT_GE(tables.ScoreSimilarity(a, a, 0), tables.ScoreSimilarity(a, b, 0))
        << std::string(a.begin(), a.end()) << " " << std::string(b.begin(), b.end());
  }
}

TEST(SpellingTables, UnitCodesMapTheFirstCodeApart) {
  test::SpellingFixture spelling = test::LexiconSpelling();
  spelling.firstMap['a'] = 'A';
  spelling.secondMap['a'] = 'a';
  spelling.secondMap['b'] = 0;
  const ParsedTables parsed(spelling);
  const SpellingTables& tables = parsed.tables;
  // Only the very first code of the word goes through the first map; the rest go through the
  // second. The a of "ab" becomes A, the b is dropped, and the a of "ac" stays a although it
  // begins a unit, which gives "Aac".
  const SpellingUnit units[] = {Unit("x", "ab"), Unit("y", "ac")};
  Bytes out(8);
  bool overflow = false;
  uint32_t length = tables.UnitCodes(units, out, overflow);
  EXPECT_EQ(std::string(out.begin(), out.begin() + length), "Aac");
  EXPECT_FALSE(overflow);
  Bytes small(2);
  // Two of the three codes fit, so the length stops at the room given and the flag, still false
  // from the call before, is raised.
  length = tables.UnitCodes(units, small, overflow);
  EXPECT_EQ(length, 2u);
  EXPECT_TRUE(overflow);
}

}  // namespace
}  // namespace nubrio
