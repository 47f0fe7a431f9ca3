// The seeds of the index fuzz targets are made from the fixtures: every
// malformed index and the sound ones, framed as the targets read them.
// NUBRIO_REWRITE_SEEDS=1 writes them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <TestPaths.h>

#include "tests/book/index/CollationTables.h"
#include "tests/fixtures/gen/BookLookupFixture.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/fixtures/gen/IndexFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

// [big-endian u16 size][bytes] for each piece.
Bytes Framed(const std::vector<Bytes>& pieces) {
  Bytes out;
  for (const Bytes& piece : pieces) {
    // The size goes high byte first: a piece of 300 bytes is led by 1 and 44, an empty one by 0
    // and 0. Two bytes hold sizes up to 65535, so a piece has to stay within that.
    out.push_back(static_cast<uint8_t>(piece.size() >> 8));
    out.push_back(static_cast<uint8_t>(piece.size()));
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

// A flag byte before the framed pieces.
Bytes Flagged(uint8_t flags, const std::vector<Bytes>& pieces) {
  Bytes out = {flags};
  Bytes framed = Framed(pieces);
  out.insert(out.end(), framed.begin(), framed.end());
  return out;
}

// When rewriting, each seed is written before it is read back, so the comparison then covers the
// new file. EXPECT_EQ lets the loop go on, and one run names every seed that differs.
void CheckSeeds(const std::string& target, const std::vector<std::pair<std::string, Bytes>>& seeds) {
  const std::filesystem::path corpus = std::filesystem::path(NUBRIO_SOURCE_DIR) / "fuzz/corpus" / target;
  // Only the variable's presence counts: set to 0, it still rewrites.
  const bool rewrite = std::getenv("NUBRIO_REWRITE_SEEDS") != nullptr;
  for (const auto& [name, bytes] : seeds) {
    if (rewrite) test::WriteFileBytes(corpus / name, bytes);
    EXPECT_EQ(test::ReadFileBytes(corpus / name), bytes) << target << "/" << name;
  }
}

TEST(IndexFuzzSeeds, IndexOpenSeedsAreTheFixtureIndexes) {
  std::vector<std::pair<std::string, Bytes>> seeds = {{"sound", Framed(test::BuildSoundIndex())}};
  for (const test::MalformedIndexName& named : test::MalformedIndexes()) {
    seeds.emplace_back(named.name, Framed(test::BuildMalformedIndex(named.which)));
  }
  // The dictionary book's indexes, each from its header record on.
  std::vector<Bytes> book;
  for (const test::FixtureRecord& record : test::BuildDictionaryBook().records) book.push_back(record.data);
  // Each number is the place of a header record in the book. The seed runs from there to the
  // book's last record, so dict_words also carries the records of the two indexes after it.
  const std::pair<const char*, size_t> indexes[] = {{"dict_words", 2}, {"dict_names", 6}, {"dict_paths", 10}};
  for (const auto& [name, first] : indexes) {
    seeds.emplace_back(name, Framed(std::vector<Bytes>(book.begin() + static_cast<ptrdiff_t>(first), book.end())));
  }
  CheckSeeds("index_open", seeds);
}

TEST(IndexFuzzSeeds, CollationSeedsCoverEveryKindOfTable) {
  test::CollationTables words = test::WordsCollation();
  test::CollationTables names = test::NamesCollation(false);
  test::CollationTables narrow = test::NamesCollation(true);
  const Bytes ordt(words.ordt.begin(), words.ordt.end());
  // Four bytes make one entry, two for each side, and a zero fills the side that is a single byte.
  // The second entry has its sides the other way round from the first.
  const Bytes ligatures = {'o', 'e', 0x9C, 0, 0xDF, 0, 's', 's'};
  auto text = [](const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); };
  // Empty pieces still take their two size bytes, which keeps the later pieces in their places.
  // The last piece splits the one before it: 2 and 2 for the four bytes of c_op, 1 and 1 for two
  // codes of 2 bytes, 2 for two codes of 1 byte.
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"ordt", Flagged(0x04, {ordt, {}, {}, ligatures, text("co-op"), text("Coop"), text("c_op"), {2, 2}})},
      {"codes_2_bytes", Flagged(0x41, {{}, names.codeChars, names.codeWeights, {}, text("\xC3\x86sop"),
                                       {0, 3, 0, 62, 0, 50}, {0, 0, 0, 62}, {1, 1}})},
      {"codes_1_byte", Flagged(0x03, {{}, narrow.codeChars, narrow.codeWeights, {}, text("ab"), {3, 36}, {3, 36}, {2}})},
  };
  CheckSeeds("collation", seeds);
}

TEST(IndexFuzzSeeds, BookLookupSeedsAreTheFixtureBooks) {
  auto framedBook = [](const test::PalmDatabaseFixture& book) {
    std::vector<Bytes> records;
    for (const test::FixtureRecord& record : book.records) records.push_back(record.data);
    return Framed(records);
  };
  CheckSeeds("book_lookups", {{"lookups", framedBook(test::BuildLookupBook())},
                              {"dict", framedBook(test::BuildDictionaryBook())}});
}

}  // namespace
}  // namespace nubrio

namespace nubrio {
namespace {

std::vector<Bytes> BookRecords(const test::PalmDatabaseFixture& book) {
  std::vector<Bytes> records;
  for (const test::FixtureRecord& record : book.records) records.push_back(record.data);
  return records;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(IndexFuzzSeeds, WordLookupSeedsAreTheLexiconBooks) {
  CheckSeeds("word_lookup", {{"lex", Framed(BookRecords(test::BuildLexiconBook()))},
                             {"lex1", Framed(BookRecords(test::BuildLexiconBook(test::LexiconVariant::kBaseForms)))},
                             {"dict", Framed(BookRecords(test::BuildDictionaryBook()))}});
}

// The lexicon's tables with words to score, and tables of rules with
// contexts, alternatives and a damaged chain.
TEST(IndexFuzzSeeds, SpellingSeedsAreHeaderRecordsAndWords) {
  const Bytes lex = BookRecords(test::BuildLexiconBook())[2];
  test::SpellingFixture rules = test::LexiconSpelling();
  // The chain starts belong to the rules being removed, so both are cleared before the new rules
  // are joined end to end.
  rules.rules.clear();
  rules.chainStarts.fill(0);
  // The two ph rules differ only in their last argument, and the two x rules hold # on opposite
  // sides; the word xex below has an x at each end for them. The last two bytes are appended bare,
  // without SpellingRule.
  for (const Bytes& rule : {test::SpellingRule("", "ph", "", "F"), test::SpellingRule("", "ph", "", "P"),
                            test::SpellingRule("#", "x", "", "Z"), test::SpellingRule("", "x", "#", "KS"),
                            test::SpellingRule("", "c", "e", "S"), Bytes{43, '0'}}) {
    rules.rules.insert(rules.rules.end(), rule.begin(), rule.end());
  }
  test::IndexFixtureOptions options;
  options.spelling = rules;
  const std::vector<test::IndexEntryFixture> entries = {{{'a'}, {}}};
  const Bytes ruled = test::BuildIndex(entries, options)[0];
  CheckSeeds("spelling_tables",
             {{"lex", Framed({lex, Text("aple"), Text("apple"), Text("zebra")})},
              {"rules", Framed({ruled, Text("phase"), Text("xex"), Text("ceph"), Text("aaaaaaaaaaaa")})}});
}

TEST(IndexFuzzSeeds, InflectionRuleSeedsAreRulesAndWords) {
  auto seed = [](Bytes rule, std::string_view word) {
    // One byte holds the rule's size, so a rule is at most 255 bytes long; the word has no size
    // and runs to the end of the seed. The suffix seed is 6, the six rule bytes, then cities.
    Bytes out = {static_cast<uint8_t>(rule.size())};
    out.insert(out.end(), rule.begin(), rule.end());
    out.insert(out.end(), word.begin(), word.end());
    return out;
  };
  CheckSeeds("inflection_rule", {{"suffix", seed({2, 's', 'e', 'i', 3, 'y'}, "cities")},
                                 {"head", seed({1, 'g', 'e', 2, 't', 3, 'n', 'e'}, "gesagt")},
                                 {"copy", seed({11, 2, 'e', 3}, "abes")}});
}

}  // namespace
}  // namespace nubrio
