// Words looked up in the "lex" dictionaries through their main index: exact
// entries and their links, inflections, compounds and spelling suggestions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexLookup.h"
#include "book/index/WordLookup.h"
#include "tests/book/document/FixtureBookDocument.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/fixtures/gen/IndexFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"

namespace nubrio {
namespace {

using test::FixtureBookDocument;
using test::LexiconVariant;

// Narrows each UTF-16 unit to a char, which suits the ASCII keys compared here. The "?" makes a
// position without a key show up in the comparison instead of vanishing.
std::string KeyOf(BookIndexTable& table, const IndexPosition& position) {
  StringSlice key;
  if (!table.GetKeyText(position, key, false)) return "?";
  return std::string(key.View().begin(), key.View().end());
}

// "ORDINAL KEY" per position, joined by '|'.
std::string Describe(BookIndexTable& table, const std::vector<IndexPosition>& positions) {
  std::string out;
  for (const IndexPosition& position : positions) {
    if (!out.empty()) out += '|';
    out += std::to_string(table.OrdinalFromPosition(position)) + " " + KeyOf(table, position);
  }
  return out;
}

// Keeps the order of the candidates, so the text also checks their ranking; the scores themselves
// are dropped.
std::string Describe(BookIndexTable& table, const CandidateList& candidates) {
  std::vector<IndexPosition> positions;
  for (const WordCandidate& candidate : candidates.Entries()) positions.push_back(candidate.position);
  return Describe(table, positions);
}

// Widens unit by unit without decoding, which is right for ASCII words.
std::u16string Wide(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

struct FindCase {
  const char* word;
  const char* found;  // "" for none
};

// Builds the variant's book once and looks all the words up in its main index. Both results of
// FindWord are checked: it returns true exactly when positions are expected, and these must come
// in the order given. The ASSERTs leave this helper alone, not the test that called it.
void ExpectFinds(LexiconVariant variant, std::initializer_list<FindCase> cases,
                 const WordSearchOptions& options = {}) {
  FixtureBookDocument book(test::BuildLexiconBook(variant));
  ASSERT_TRUE(book.Opened());
  RefPtr<BookIndexTable> table = book.Table(u"special_table=default");
  ASSERT_TRUE(table);
  for (const FindCase& c : cases) {
    // A new list for each word keeps the positions of one lookup out of the next.
    std::vector<IndexPosition> found;
    const bool any = table->FindWord(Wide(c.word), found, options);
    EXPECT_EQ(any, *c.found != '\0') << c.word;
    EXPECT_EQ(Describe(*table, found), c.found) << c.word;
  }
}

// Two entries share the key "bank", and both are returned. "colour" is an entry of its own, 6,
// that links to 5, so the linked entry is the result. A compound gives its first part, with or
// without the joining "s". "banked" finds nothing although "bank" is a key: an ending that could
// be cut off is not enough. "ed" is an ending with no stem before it.
TEST(WordLookup, ExactEntriesInflectionsAndCompounds) {
  ExpectFinds(LexiconVariant::kLex, {
                                        {"bank", "2 bank|3 bank"},
                                        {"BANK", ""},
                                        {"colour", "5 color"},
                                        {"cities", "4 city"},
                                        {"walked", "8 walk"},
                                        {"arbeitsplatz", "1 arbeit"},
                                        {"arbeitplatz", "1 arbeit"},
                                        {"banked", ""},
                                        {"ed", ""},
                                        {"", ""},
                                    });
}

TEST(WordLookup, CallersDecideOnCompounds) {
  WordSearchOptions none;
  // The lookup then leaves compounds alone, so "arbeitsplatz" finds nothing, while inflections
  // such as "walked" still work.
  none.compoundsByCaller = true;
  ExpectFinds(LexiconVariant::kLex, {{"arbeitsplatz", ""}, {"walked", "8 walk"}}, none);
  WordSearchOptions plain;
  // Turns off the inflections alone: the link from "colour" and the split of "arbeitsplatz" go on
  // working.
  plain.inflections = false;
  ExpectFinds(LexiconVariant::kLex, {{"walked", ""}, {"colour", "5 color"}, {"arbeitsplatz", "1 arbeit"}},
              plain);
}

// This variant holds other entries than kLex, so the ordinals differ: "city" is 3 here and 4
// there. "cityed" finds nothing though "city" is a key and "walked" shows that "ed" is a known
// ending, so the base form must also accept the ending.
TEST(WordLookup, BaseFormsThroughReplacementEndings) {
  ExpectFinds(LexiconVariant::kBaseForms, {
                                              {"cities", "3 city"},
                                              {"walked", "4 walk"},
                                              {"walking", "4 walk"},
                                              {"banks", "1 bank|2 bank"},
                                              {"apples", "0 apple"},
                                              {"banked", ""},
                                              {"cityed", ""},
                                          });
}

// A dictionary whose main index holds the keys (with their classes, tag
// 42) and whose inflection table holds suffix rules (with theirs, tag 27).
test::PalmDatabaseFixture RuleBook(const std::vector<test::IndexEntryFixture>& keys,
                                   const std::vector<test::IndexEntryFixture>& rules) {
  test::IndexFixtureOptions mainOptions;
  // Each row gives a tag, its values per group, its mask in the control byte and an end flag; the
  // row with the flag set closes the control byte.
  mainOptions.tagx = {{42, 1, 0x03, 0}, {0, 0, 0, 1}};
  test::IndexFixtureOptions ruleOptions;
  ruleOptions.tagx = {{27, 1, 0x03, 0}, {0, 0, 0, 1}};
  test::BookFixtureOptions options;
  options.headerLength = 232;
  options.extraRecords = test::BuildIndex(keys, mainOptions);
  // The main index starts at record 2 and the rules follow directly behind it, so their start is 2
  // plus the size of the main index: with 2 records in it, the rules start at 4. The size has to
  // be read here, before the loop below appends the rule records to the same list.
  options.indexRecords = {{0, 2}, {5, static_cast<uint32_t>(2 + options.extraRecords.size())}};
  for (std::vector<uint8_t>& record : test::BuildIndex(rules, ruleOptions)) {
    options.extraRecords.push_back(std::move(record));
  }
  const std::string text = "<html><body><p>rules</p></body></html>";
  return test::BuildBook(std::vector<uint8_t>(text.begin(), text.end()), options).database;
}

// Encodes a rule as 2, the inflected ending, 3, the base ending, both endings spelled backwards.
// Rule("s", "ax") gives 2, 's', 3, 'a', 'x': it takes "s" off and puts "xa" on, so "abs" becomes
// "abxa". An empty base ending just cuts the word.
std::vector<uint8_t> Rule(const char* inflectedReversed, const char* baseReversed) {
  std::vector<uint8_t> rule{2};
  for (const char* c = inflectedReversed; *c != '\0'; ++c) rule.push_back(static_cast<uint8_t>(*c));
  rule.push_back(3);
  for (const char* c = baseReversed; *c != '\0'; ++c) rule.push_back(static_cast<uint8_t>(*c));
  return rule;
}

// The terminating zero is left out, as it would become part of the key.
std::vector<uint8_t> Key(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

TEST(WordLookup, EveryFittingRuleGivesItsFormInTheOrderOfTheRules) {
  // Several rules fit a word ending in "s": their forms lie in the index in
  // another order than their rules (abb before abxa), one form has two
  // entries of which the rule's class picks the second, one is in no
  // class of its rule and one is no key. The rule of the longer ending is
  // tried first.
  const std::vector<test::IndexEntryFixture> keys = {
      {Key("a"), {{42, {1}}}},    {Key("ab"), {{42, {1}}}},   {Key("abb"), {{42, {2}}}},
      {Key("abb"), {{42, {1}}}},  {Key("abe"), {{42, {2}}}},  {Key("abxa"), {{42, {1}}}},
  };
  // The rules stand in byte order: the 3 that closes an ending is lower than a letter, so the five
  // rules for "s" come before the one for "bs".
  const std::vector<test::IndexEntryFixture> rules = {
      {Rule("s", ""), {{27, {1}}}},   {Rule("s", "ax"), {{27, {1}}}}, {Rule("s", "b"), {{27, {1}}}},
      {Rule("s", "e"), {{27, {3}}}},  {Rule("s", "q"), {{27, {1}}}},  {Rule("sb", ""), {{27, {1}}}},
  };
  FixtureBookDocument book(RuleBook(keys, rules));
  ASSERT_TRUE(book.Opened());
  RefPtr<BookIndexTable> table = book.Table(u"special_table=default");
  ASSERT_TRUE(table);
  // Makes sure that the hand-built second index is taken for suffix rules; otherwise the words
  // below would fail for an unrelated reason.
  ASSERT_EQ(table->GetInflectionKind(), InflectionKind::kSuffixRules);
  // For "abs" the rule for "bs" comes first and gives "a" (0). The rules for "s" then give "ab"
  // (1), "abxa" (5) and "abb", where class 1 picks entry 3 over entry 2. "abe" has class 2 but its
  // rule has class 3, and "abq" is no key. "abe" looked up by itself is an exact entry and needs
  // no rule.
  const FindCase cases[] = {
      {"abs", "0 a|1 ab|5 abxa|3 abb"},
      {"abbs", "1 ab|3 abb"},
      {"abe", "4 abe"},
      {"s", ""},
      {"zzs", ""},
  };
  for (const FindCase& c : cases) {
    std::vector<IndexPosition> found;
    const bool any = table->FindWord(Wide(c.word), found, {});
    EXPECT_EQ(any, *c.found != '\0') << c.word;
    EXPECT_EQ(Describe(*table, found), c.found) << c.word;
  }
}

// Opens one book for each inflection kind, then asks for the codes of named inflections and for
// keys of the inflection table.
TEST(WordLookup, InflectionKindsAndRuleKeys) {
  FixtureBookDocument lex(test::BuildLexiconBook());
  FixtureBookDocument lex1(test::BuildLexiconBook(LexiconVariant::kBaseForms));
  FixtureBookDocument dict(test::BuildDictionaryBook());
  RefPtr<BookIndexTable> rules = lex.Table(u"special_table=default");
  RefPtr<BookIndexTable> endings = lex1.Table(u"special_table=default");
  RefPtr<BookIndexTable> plain = dict.Table(u"special_table=default");
  ASSERT_TRUE(rules && endings && plain);
  EXPECT_EQ(rules->GetInflectionKind(), InflectionKind::kSuffixRules);
  EXPECT_EQ(endings->GetInflectionKind(), InflectionKind::kBaseForms);
  EXPECT_EQ(plain->GetInflectionKind(), InflectionKind::kNone);
  EXPECT_FALSE(lex.Table(u"special_table=inflex")->OpenInflectionTable()) << "only the main index has one";
  // The first argument is the ordinal of an ending, the second the name of an inflection. The
  // whole name has to match, so "plu" finds nothing, and neither does an ordinal past the endings.
  // The table of suffix rules has no such codes.
  EXPECT_EQ(endings->FindInflectionCodeWide(1, u"plural"), 1u);
  EXPECT_EQ(endings->FindInflectionCodeWide(2, u"participle"), 2u);
  EXPECT_EQ(endings->FindInflectionCodeWide(1, u"past"), BookIndexTable::kNoInflectionCode);
  EXPECT_EQ(endings->FindInflectionCodeWide(1, u"plu"), BookIndexTable::kNoInflectionCode);
  EXPECT_EQ(endings->FindInflectionCodeWide(9, u"plural"), BookIndexTable::kNoInflectionCode);
  EXPECT_EQ(rules->FindInflectionCodeWide(0, u"plural"), BookIndexTable::kNoInflectionCode);
  StringSlice key;
  // The ordinal counts in the inflection table and not in the main index, where entry 1 of this
  // variant is "bank". A book without an inflection table therefore has no key 0 here.
  ASSERT_TRUE(endings->GetKeyByOrdinal(1, key));
  EXPECT_EQ(key.View(), u"ies");
  EXPECT_FALSE(endings->GetKeyByOrdinal(9, key));
  EXPECT_FALSE(plain->GetKeyByOrdinal(0, key));
}

// The displayed headword, with and without its homograph mark.
TEST(WordLookup, HeadwordsWithAndWithoutTheirMark) {
  FixtureBookDocument lex(test::BuildLexiconBook());
  RefPtr<BookIndexTable> words = lex.Table(u"special_table=default");
  ASSERT_TRUE(words);
  IndexLookup lookup;
  lookup.Attach(*words, nullptr, nullptr);
  StringSlice text;
  // Entries 2 and 3 share the key "bank" and differ in their mark, a raised 1 or a number in
  // brackets; GetField137Text drops both forms. "color" has no mark and comes back unchanged.
  for (const auto& [ordinal, marked] :
       {std::pair{2u, u"bank\u00B9"}, std::pair{3u, u"bank (5)"}, std::pair{5u, u"color"}}) {
    const IndexPosition position = words->PositionFromOrdinal(ordinal);
    ASSERT_TRUE(lookup.GetFieldText(position, text));
    EXPECT_EQ(text.View(), marked);
    ASSERT_TRUE(lookup.GetField137Text(position, text));
    EXPECT_EQ(text.View(), ordinal == 5 ? u"color" : u"bank");
  }
  // A failed call also empties the text, which still held "color" from the loop.
  EXPECT_FALSE(lookup.GetField137Text(IndexPosition::PastEnd(), text));
  EXPECT_EQ(text.Length(), 0u);
  IndexLookup unattached;
  EXPECT_FALSE(unattached.GetField137Text(words->PositionFromOrdinal(0), text));
}

TEST(WordLookup, LinkedPositionsOfATag) {
  FixtureBookDocument lex(test::BuildLexiconBook());
  RefPtr<BookIndexTable> words = lex.Table(u"special_table=default");
  ASSERT_TRUE(words);
  IndexEntryReader entry(*words);
  std::vector<IndexPosition> linked;
  // Entry 6 is "colour", whose tag 25 holds the link to entry 5.
  ASSERT_TRUE(entry.Seek(words->PositionFromOrdinal(6)));
  words->CollectLinkedPositions(linked, entry, 25);
  EXPECT_EQ(Describe(*words, linked), "5 color");
  ASSERT_TRUE(entry.Seek(words->PositionFromOrdinal(5)));
  // The list is not cleared in between: it keeps the one position from the first call, and "color"
  // adds none.
  words->CollectLinkedPositions(linked, entry, 25);
  EXPECT_EQ(linked.size(), 1u) << "color links nowhere";
}

TEST(WordLookup, WithoutAnInflectionTableOnlyExactEntriesAndLinks) {
  FixtureBookDocument dict(test::BuildDictionaryBook());
  RefPtr<BookIndexTable> words = dict.Table(u"special_table=default");
  ASSERT_TRUE(words);
  std::vector<IndexPosition> found;
  EXPECT_TRUE(words->FindWord(u"bank", found, {}));
  // This index also matches "Bank" for "bank", whereas the lexicon found nothing for "BANK".
  EXPECT_EQ(Describe(*words, found), "2 bank|3 bank|4 Bank");
  found.clear();
  // Without an inflection table there is nothing that could take the "s" off.
  EXPECT_FALSE(words->FindWord(u"banks", found, {}));
}

TEST(WordLookup, SuggestionsWhenNothingMatches) {
  FixtureBookDocument lex(test::BuildLexiconBook());
  FixtureBookDocument nospell(test::BuildLexiconBook(LexiconVariant::kNoSpell));
  RefPtr<BookIndexTable> table = lex.Table(u"special_table=default");
  ASSERT_TRUE(table);
  struct Case {
    const char* word;
    const char* suggested;
  };
  // "bank" is suggested once though it has two entries, because a CandidateList merges equal keys
  // and keeps the earlier position. "colou" is close to two keys, and the better score comes
  // first.
  const Case cases[] = {
      {"aple", "0 apple"},  {"bnak", "2 bank"}, {"bank", "2 bank"},  {"colr", "5 color"},
      {"zebar", "9 zebra"}, {"qqqqq", ""},      {"walkk", "8 walk"}, {"colou", "6 colour|5 color"},
  };
  for (const Case& c : cases) {
    CandidateList candidates(6);
    EXPECT_EQ(table->SearchAs1252(Wide(c.word), candidates, true), *c.suggested != '\0') << c.word;
    EXPECT_EQ(Describe(*table, candidates), c.suggested) << c.word;
  }
  RefPtr<BookIndexTable> unspelt = nospell.Table(u"special_table=default");
  CandidateList candidates(6);
  EXPECT_FALSE(unspelt->SearchAs1252(u"aple", candidates, true)) << "no spelling tables, no suggestions";
  // An exact key is still found without the spelling tables.
  EXPECT_TRUE(unspelt->SearchAs1252(u"apple", candidates, true));
}

TEST(WordLookup, SuggestionsAreBoundedAndRanked) {
  FixtureBookDocument lex(test::BuildLexiconBook());
  RefPtr<BookIndexTable> table = lex.Table(u"special_table=default");
  ASSERT_TRUE(table);
  // With room for one candidate the list must end up with the best one, not the first one met, so
  // its score is compared with the head of the longer list.
  CandidateList one(1);
  EXPECT_TRUE(table->SearchAs1252(u"colou", one, true));
  ASSERT_EQ(one.Size(), 1u);
  CandidateList many(6);
  EXPECT_TRUE(table->SearchAs1252(u"colou", many, true));
  // Starts at 1 because each score is compared with the one before it; equal scores may stand side
  // by side.
  for (size_t i = 1; i < many.Size(); ++i) EXPECT_GE(many.Entries()[i - 1].score, many.Entries()[i].score);
  EXPECT_EQ(one.Entries()[0].score, many.Entries()[0].score);
}

}  // namespace
}  // namespace nubrio

namespace nubrio {
namespace {

// Keys of a code-form index are scored as the bytes of their folded
// characters; a ligature's placeholder folds to its first letter.
TEST(WordLookup, CodeFormKeysBecomeFoldedBytes) {
  test::FixtureBookDocument dict(test::BuildDictionaryBook());
  RefPtr<BookIndexTable> names = dict.Table(u"table=names");
  ASSERT_TRUE(names);
  const char* expected[] = {"aesop", "aesop", "zeno"};
  for (uint32_t ordinal = 0; ordinal < 3; ++ordinal) {
    const IndexPosition position = names->PositionFromOrdinal(ordinal);
    const KeyBytes key = names->KeyAt(position.record, position.entry);
    const std::vector<uint8_t> folded = CodesToFoldedBytes(key, names->GetCollation());
    EXPECT_EQ(std::string(folded.begin(), folded.end()), expected[ordinal]);
  }
  // Read as big-endian pairs these are the codes 84, 32 and 0xFFFF, with one byte left over. The
  // table ends at code 83, so 84 and 0xFFFF give 0, and 32 is the first letter, 'a'.
  const uint8_t beyond[] = {0, 84, 0, 32, 0xFF, 0xFF, 0};
  EXPECT_EQ(CodesToFoldedBytes(beyond, names->GetCollation()), (std::vector<uint8_t>{0, 'a', 0}))
      << "codes past the table are 0; an odd byte is no code";
}

}  // namespace
}  // namespace nubrio
